#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "play/replay_command.h"
#include "record/keeper.h"

namespace quorb {

/// The lines quorb prints below a person's last screen: for a scored game, where its tithe
/// ranks and the score list around it (quorb-scores' columns, the game marked '*'): on the
/// machine, with its players, and beside it in the player's own table, when the machine's
/// table took it; else that it was not scored; then the seed, and the command that watches the
/// game again.
std::vector<std::string> afterGameLines(const KeptGame& kept, const ReplayProgram& replay);

/// "This game's seed was N.", the line that lets a player play the same game again.
std::string seedLine(std::uint32_t seed);

/// 1st, 2nd, 3rd, 4th, 11th, 21st...
std::string ordinal(std::size_t number);

}  // namespace quorb
