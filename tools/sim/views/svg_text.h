#pragma once

#include <string>
#include <string_view>

namespace quorb {

/// Text as XML character data or an attribute value, as an SVG file holds it: markup
/// characters escaped, and bytes that are not UTF-8, or characters XML does not allow,
/// replaced with U+FFFD.
std::string xmlText(std::string_view text);

}  // namespace quorb
