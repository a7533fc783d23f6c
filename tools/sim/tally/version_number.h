#pragma once

#include <string_view>

namespace quorb {

/// The program's version, as the build gives it.
std::string_view versionNumber();

}  // namespace quorb
