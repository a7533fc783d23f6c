#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// Has the player answer a prayer for help: help heals, ignore leaves half the maximum hit
/// points, smite smites. troubleLevel 1 (the gravest) makes the god patient for longer.
void answerPrayer(Game& game, std::int16_t troubleLevel);

/// A fresh prayer timeout after a granted prayer or boon: a skewed draw of scale 350, or 450
/// while the Devotee carries the Amulet.
void resetPrayerTimeout(Game& game);

}  // namespace quorb
