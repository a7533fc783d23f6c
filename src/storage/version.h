#pragma once

#include <string_view>

namespace quorb {

/// The program's version, as recordings and scores carry it.
std::string_view programVersion();

}  // namespace quorb
