#pragma once

#include <cstdint>

#include "game/session.h"
#include "state/ending.h"

namespace quorb {

/// How one game ended and what it left in the records.
struct GameResult {
    Ending ending = Ending::died;
    std::int32_t score = 0;
    std::int32_t tithe = 0;  ///< what the god got: none when the chosen one quit
    std::int32_t turns = 0;
    std::int32_t deepestLevel = 1;
    std::int32_t answered = 0;
    std::int32_t ignored = 0;
    std::int32_t punished = 0;
    std::int32_t sacrificeWorth = 0;
    std::int16_t role = 0;           ///< the god's profession, a roleTable row (0 if never set up)
    std::int16_t alignment = 0;      ///< the god's, an alignmentTable row (0 if never set up)
    std::uint32_t seed = 0;          ///< the QUORB_SEED that plays the game again
    std::int16_t devoteeRace = 0;    ///< the chosen one's, a raceTable row (0 if never set up)
    std::int16_t devoteeRole = 0;    ///< the chosen one's profession row, 7 for a Priest(ess)
    std::int16_t devoteeGender = 0;  ///< the chosen one's, kFemale or kMale (0 if never set up)
};

/// What a game of that seed left, from its summary; it must have reached its reckoning
/// (throws std::logic_error otherwise: the tallies count the reckoning's endings alone).
GameResult resultOf(const GameSummary& summary, std::uint32_t seed);

}  // namespace quorb
