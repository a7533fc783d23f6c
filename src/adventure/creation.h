#pragma once

#include <cstdint>
#include <string>

namespace quorb {

struct Game;

/// Fills every Devotee field and clears levelTurns for a god of role row 1..13 and alignment
/// row 1..3. Draws the gender (none for a Valkyrie god), the 1-in-13 Priest lot, then the race.
void createDevotee(Game& game, std::int16_t role, std::int16_t alignment, bool debugOption);

/// The letters of the races open to alignment row 1..3, in race-row order.
std::string alignmentRaces(std::int16_t alignment);

/// The letters of the races that both role row 1..13 and alignment row 1..3 allow, in
/// race-row order; empty when none fits, which makes the Devotee a Priest.
std::string raceCandidates(std::int16_t role, std::int16_t alignment);

}  // namespace quorb
