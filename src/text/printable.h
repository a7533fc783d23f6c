#pragma once

#include <string>
#include <string_view>

namespace quorb {

/// A byte as a terminal may be shown it: printable ASCII as it is, anything else (controls
/// that could move the cursor or recolour the screen, bytes of other encodings) as '?'.
constexpr char printableByte(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code < 127 ? c : '?';
}

/// Text from a file, an argument or the environment made safe to show: see printableByte.
std::string printable(std::string_view text);

}  // namespace quorb
