#pragma once

// What the writing and the reading of tally files share: their first line, the checksum
// of their last, and how numbers are spelt.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "sim/stats/moments.h"

namespace quorb::tally_format {

/// The first line of every tally file, naming the format.
inline constexpr std::string_view kMagic = "quorb-sim tallies 2";

/// The first line of the files of the format before, which kept no best games; they are
/// still read, their best games unknown.
inline constexpr std::string_view kMagicWithoutBest = "quorb-sim tallies 1";

/// The letters of the chosen one's genders 1 and 2 in a file's devotee cells.
inline constexpr std::string_view kGenderLetters = "fm";

/// The checksum of a file's text before its last line: enough to tell a damaged file.
std::uint64_t checksum(std::string_view text);

/// The last line of a file whose text before it is body: "end", then body's checksum in 16
/// hexadecimal digits, then a line feed.
std::string endLine(std::string_view body);

/// A 128-bit sum in decimal, with a minus sign when negative.
std::string wideText(WideInt value);

/// A 128-bit sum read back: at most 38 digits, so it stays below 2^127; none otherwise.
std::optional<WideInt> wideNumber(std::string_view text);

/// A whole number of that type, all of the text and no sign on an unsigned one; none otherwise.
template <typename Number>
std::optional<Number> number(std::string_view text) {
    Number value{};
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end ||
        (text.front() == '-' && std::is_unsigned_v<Number>)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quorb::tally_format
