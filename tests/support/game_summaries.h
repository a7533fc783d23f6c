#pragma once

#include <cstdint>

#include "game/session.h"
#include "state/ending.h"
#include "support/barbarians.h"
#include "support/test_game.h"

namespace quorb::testing {

/// The summary of a game of the Barbarians' Crom that ended so, with a tithe of that much,
/// after 100 turns down to level 5.
inline GameSummary barbarianSummary(Ending ending, std::int32_t tithe) {
    TestGame t;
    setUpBarbarians(t.game);
    t.game.stage = Stage::quest;
    t.game.devotee.score = tithe * 10;
    t.game.devotee.turn = 100;
    t.game.devotee.dungeonLevel = 5;
    return summaryOf(t.game, ending);
}

}  // namespace quorb::testing
