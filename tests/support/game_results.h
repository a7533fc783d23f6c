#pragma once

#include <cstdint>

#include "sim/tally/game_result.h"
#include "state/ending.h"

namespace quorb::testing {

/// A game's result of that ending, score and tithe, and nothing else: what the paired tallies
/// compare seed by seed.
inline GameResult gameResult(Ending ending, std::int32_t score, std::int32_t tithe) {
    GameResult result;
    result.ending = ending;
    result.score = score;
    result.tithe = tithe;
    return result;
}

}  // namespace quorb::testing
