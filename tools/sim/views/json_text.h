#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quorb::json_text {

/// A figure with 12 significant digits; null for one that does not exist (an interval of
/// fewer than two games), as JSON has no NaN.
inline std::string real(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

inline std::string whole(std::uint64_t value) { return std::to_string(value); }

/// Names in this program are plain letters and blanks; nothing needs escaping.
inline std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace quorb::json_text
