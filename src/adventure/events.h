#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// The one event of a turn. While minions harass the Devotee the turn passes with no draw;
/// otherwise the first of goodie, descent, altar, ascent and lost altar to fire and take the
/// turn wins, and a fight is the default.
void playTurnEvent(Game& game);

// An odds value w stands for 1 chance in w + 1; each depends on the turns on the level only.

/// turnsOnLevel / 5 + 20, rounded to nearest.
std::int16_t goodieOdds(const Game& game);
/// 100 - turnsOnLevel, but at least 5.
std::int16_t descendOdds(const Game& game);
/// turnsOnLevel + 150, but at least 300.
std::int16_t altarOdds(const Game& game);
/// Always 100.
std::int16_t ascendOdds(const Game& game);
/// Always 100.
std::int16_t loseAltarOdds(const Game& game);

}  // namespace quorb
