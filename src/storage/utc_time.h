#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorb {

/// A time as recordings and score lines write it, in UTC: 2026-12-24T04:24:51Z.
std::string utcText(std::chrono::system_clock::time_point time);

/// Whether text is a time as utcText writes it: four digits of year, two of month, day, hour,
/// minute and second, in that frame, making a real date and time of 1970 or later.
bool isUtcTime(std::string_view text);

/// The seconds since 1970 of a time written as utcText writes it, a real date and time of
/// 1970 or later; nothing for anything else.
std::optional<std::int64_t> utcSeconds(std::string_view text);

/// The day of a time such as utcText writes, 2026-12-24; "?" when text does not begin so.
std::string utcDay(std::string_view text);

/// A time as utcText writes it, without its '-' and ':': 20261224T042451Z, which sorts as the
/// time does and fits in a file's name.
std::string compactUtc(std::string_view text);
/// Whether text is a time as compactUtc writes it, 20261224T042451Z, of a real date and time.
bool isCompactUtc(std::string_view text);

/// The time that seconds since 1970 (SOURCE_DATE_EPOCH's form, up to the end of 9999) stand
/// for, as utcText writes it; nothing for anything else.
std::optional<std::string> utcTextOfSeconds(std::string_view seconds);

}  // namespace quorb
