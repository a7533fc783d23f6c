#pragma once

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace quorb {

/// The whole number text holds, when it lies in [lowest, highest]: decimal digits only, all of
/// the text, a '-' first only where lowest is below 0; no '+', no blanks. Nothing otherwise.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text,
                                  Number lowest = std::numeric_limits<Number>::min(),
                                  Number highest = std::numeric_limits<Number>::max()) {
    static_assert(std::is_integral_v<Number> && !std::is_same_v<Number, bool>);
    if (text.empty() || (text.front() == '-' && !(lowest < 0))) {
        return std::nullopt;
    }
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

/// The whole number of hexadecimal digits (either case) text holds, all of it; nothing
/// otherwise, or when it does not fit.
template <typename Number>
std::optional<Number> hexNumber(std::string_view text) {
    static_assert(std::is_unsigned_v<Number>);
    if (text.empty() || text.front() == '-') {
        return std::nullopt;
    }
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quorb
