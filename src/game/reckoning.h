#pragma once

#include <cstdint>

#include "state/ending.h"

namespace quorb {

struct Devotee;
struct Game;

/// The ending the records say, in the order of precedence the reckoning decides it: an
/// offered Amulet, then quitting, then death.
Ending endingOf(const Devotee& devotee);

/// The score kept at death: the score times 0.9 held in single precision, rounded down.
std::int32_t scoreAtDeath(std::int32_t score);

/// The god's tithe of a score: a tenth held in single precision, rounded down; none when
/// the chosen one quit, or the game ended before its reckoning.
std::int32_t titheOf(std::int32_t score, Ending ending);

/// The deepest dungeon level the Devotee reached, from the turns each level remembers.
std::int16_t deepestLevel(const Game& game);

/// The end of a game: how the quest ended (the score cut at death), the status rows, a
/// pause, then the score and the god's tithe.
void showReckoning(Game& game);

}  // namespace quorb
