#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// Moves the Devotee to level, keeping the turns spent on the level it leaves in levelTurns
/// and taking up those of the new one. Staying on the same level changes nothing.
void changeLevel(Game& game, std::int16_t level);

/// One level down; the altar stays 3 times in 4. Level 50 holds the Amulet, 64 is the Astral
/// Plane, and on 65 the Amulet is offered. Always takes the turn.
bool descendLevel(Game& game);

/// One level up, altar and all; refused (false, nothing changed) on level 1 and from 64 on.
bool ascendLevel(Game& game);

}  // namespace quorb
