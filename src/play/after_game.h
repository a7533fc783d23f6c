#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "record/keeper.h"

namespace quorb {

/// The lines quorb prints below a person's last screen: where the tithe ranks and the best so
/// far (for a scored game), the seed, and the command that watches the game again.
std::vector<std::string> afterGameLines(const KeptGame& kept);

/// 1st, 2nd, 3rd, 4th, 11th, 21st...
std::string ordinal(std::size_t number);

/// text quoted for a POSIX shell, when it needs it.
std::string shellQuoted(const std::string& text);

}  // namespace quorb
