#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// One fight, exchange after exchange, until the monster falls or the Devotee is no longer
/// active. Prints nothing itself; low hit points and altars raise requests.
void fightMonster(Game& game);

/// A goodie worth a draw that shrinks with the turns on the level: treasure, equipment or
/// nothing. Always takes the turn.
bool getGoodie(Game& game);

/// An altar is at hand from now on; 1 in 4 the Devotee pleads for a sign of favour. Always
/// takes the turn.
bool findAltar(Game& game);

/// Leaves the altar behind; false, changing nothing, when there was none.
bool loseAltar(Game& game);

/// The monster's level for a draw of 0..6 on a dungeon level: (draw - 3) + level / 2
/// rounded to nearest, halves to even; a negative result becomes 1.
std::int16_t monsterLevelFor(std::int16_t draw, std::int16_t dungeonLevel);

/// Points scored for one exchange: toughness x level x level x 0.02F, rounded down.
std::int32_t exchangeScore(std::int16_t toughness, std::int16_t dungeonLevel);

/// Equipment worn by a blow that lands: armour / divisor rounded to nearest, halves to even.
std::int16_t blowWear(std::int16_t armour, std::int16_t divisor);

}  // namespace quorb
