#pragma once

#include <string>
#include <string_view>

namespace quorb {

/// Text as a JSON string, quotes included: '"' and '\' escaped, control bytes and DEL as
/// \u00XX, bytes above 127 (no UTF-8 of ours) as '?'.
std::string jsonString(std::string_view text);

}  // namespace quorb
