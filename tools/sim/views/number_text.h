#pragma once

#include <cmath>
#include <concepts>
#include <cstdio>
#include <optional>
#include <string>

#include "sim/stats/proportion_interval.h"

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

/// "[LOW, HIGH]", the ends already in words. Appended piece by piece: GCC 12 at -O3 warns
/// wrongly of overlapping copies in a chain of + on temporaries.
inline std::string bracketed(const std::string& low, const std::string& high) {
    std::string text = "[";
    text += low;
    text += ", ";
    text += high;
    text += ']';
    return text;
}

/// [low, high] of an interval in the JSON, or null where none holds.
inline std::string interval(const std::optional<Interval>& shown) {
    return shown ? bracketed(real(shown->low), real(shown->high)) : "null";
}

}  // namespace quorb::number_text
