#pragma once

#include <string>
#include <string_view>

namespace quorb {

/// Text as XML or HTML character data or an attribute value, as an SVG file or a web page
/// holds it: markup characters escaped, and bytes that are not UTF-8, or characters XML does
/// not allow, replaced with U+FFFD.
std::string xmlText(std::string_view text);

}  // namespace quorb
