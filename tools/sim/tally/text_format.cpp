/*
 * Formats printf-style text through a fixed 512-byte buffer on the stack.
 */
#include "sim/tally/text_format.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace quorb {

std::string format(const char* pattern, ...) {
    std::array<char, 512> buffer{};
    va_list arguments;
    va_start(arguments, pattern);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), pattern, arguments);
    va_end(arguments);
    // vsnprintf returns the length the full text needs, or a negative number on failure: 600 is
    // cut to 511, and -1 gives an empty string.
    return std::string(buffer.data(), static_cast<std::size_t>(std::clamp(length, 0, 511)));
}

}  // namespace quorb
