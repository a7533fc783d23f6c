#pragma once

#include <cmath>
#include <concepts>
#include <cstdio>
#include <string>

namespace quorb::number_text {

/// A figure with 12 significant digits, as the JSON writes it; null for one that does not
/// exist (an interval of fewer than two games), as JSON has no NaN.
inline std::string real(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

/// A whole number in decimal digits, a '-' first when below 0, in any locale.
template <std::integral Number>
std::string whole(Number value) {
    return std::to_string(value);
}

}  // namespace quorb::number_text
