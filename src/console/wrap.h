#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorb {

/// Breaks text at blanks into lines of fewer than width characters, joined by '\n'. The
/// break is the last blank within the first width characters that a non-blank follows;
/// only that blank is removed. A stretch without such a blank ends the breaking, and the
/// rest is kept whole.
std::string wrapText(std::string_view text, std::int16_t width);

}  // namespace quorb
