#pragma once

#include <cstdint>
#include <string>

#include "game/session.h"
#include "storage/recording.h"
#include "storage/score_table.h"

namespace quorb {

/// The last line of a game's recording: how it ended and its figures.
Outcome outcomeOf(const GameSummary& summary);

/// The score table's line for a game that reached its reckoning, ended at `ended` (UTC), its
/// recording named by `recording` (a name in the games folder, or a path).
ScoreEntry scoreEntryOf(const GameSummary& summary, std::uint32_t seed, bool seedGiven,
                        std::string ended, std::string recording);

}  // namespace quorb
