#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// Has the player answer a prayer for help: help heals, ignore leaves half the maximum hit
/// points, smite smites. troubleLevel 1 (the gravest) makes the god patient for longer.
void answerPrayer(Game& game, std::int16_t troubleLevel);

}  // namespace quorb
