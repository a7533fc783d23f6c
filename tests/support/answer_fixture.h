#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "console/output.h"
#include "support/barbarians.h"
#include "support/test_game.h"

namespace quorb::testing {

/// The Barbarians' god and a hurt female Devotee early in the game.
inline void setUpRecords(Game& game) {
    setUpBarbarians(game);
    Devotee& devotee = game.devotee;
    devotee.hitPoints = 3;
    devotee.turn = 7;
    devotee.turnsOnLevel = 7;
    devotee.prayerTimeout = 293;
}

/// Every number the answers may change, for comparing whole states.
inline auto numbersOf(const Game& game) {
    const Deity& g = game.deity;
    const Devotee& d = game.devotee;
    return std::make_tuple(g.sacrifices, g.answered, g.ignored, g.punished, g.minionsSent,
                           d.hitPoints, d.maxHitPoints, d.equipment, d.prayerTimeout,
                           d.minionsActive, d.quit, d.score);
}

/// The records set up as above and the Devotee's plea on row 4, below the status rows, so
/// that the answer starts on row 5.
struct AnswerTest : ::testing::Test {
    TestGame t;
    Devotee& devotee = t.game.devotee;
    Deity& deity = t.game.deity;

    void SetUp() override {
        setUpRecords(t.game);
        moveCursor(t.console, 4, 1);
        printText(t.console, "\"Help me, Crom!\"", Line::end);
    }
};

}  // namespace quorb::testing
