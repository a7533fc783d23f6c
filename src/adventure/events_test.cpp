/*
 * Checks the odds over a range of stays on a level, then plays whole turns against scripted draws.
 * Each scripted draw holds the bounds a call should ask for and the value it gets back, so the
 * bounds tell which stage is drawing. A stage fires on 0, and a script with nothing remaining
 * shows that no expected draw was skipped. Reordering the draws of an event or a fight therefore
 * means changing these scripts too.
 */
#include "adventure/events.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_game.h"

namespace quorb {
namespace {

using testing::Draws;

void script(testing::TestGame& t, const Draws& draws) { t.scriptDraws().draws(draws); }

// A fight on level 1 against a level-0 monster that the first hit kills, with no reward
// besides the hit point.
const Draws kQuickFight = {
    {0, 6, 2}, {0, 0, 0}, {0, 3, 1}, {0, 3, 0}, {3, 4, 3}, {0, 50, 1}, {0, 3, 1}, {0, 4, 1},
};

TEST(Odds, FollowTheTurnsOnTheLevel) {
    // Each row is turns, goodie, descent and altar, picked around the points where a value
    // changes. 2 turns give 20.4, so 20, while 3 give 20.6, so 21; descent reaches its floor of 5
    // at 95, and the altar leaves 300 at 151.
    const std::tuple<std::int16_t, std::int16_t, std::int16_t, std::int16_t> cases[] = {
        {1, 20, 99, 300},  {2, 20, 98, 300},  {3, 21, 97, 300},     {50, 30, 50, 300},
        {94, 39, 6, 300},  {95, 39, 5, 300},  {150, 50, 5, 300},    {151, 50, 5, 301},
        {200, 60, 5, 350}, {0, 20, 100, 300}, {1000, 220, 5, 1150},
    };
    for (const auto& [turns, goodie, descend, altar] : cases) {
        testing::TestGame t;
        t.game.devotee.turnsOnLevel = turns;
        EXPECT_EQ(goodieOdds(t.game), goodie) << turns;
        EXPECT_EQ(descendOdds(t.game), descend) << turns;
        EXPECT_EQ(altarOdds(t.game), altar) << turns;
        EXPECT_EQ(ascendOdds(t.game), 100);
        EXPECT_EQ(loseAltarOdds(t.game), 100);
    }
}

TEST(PlayTurnEvent, MinionsTakeTheTurnWithNoDraw) {
    testing::TestGame t;
    Devotee& devotee = t.game.devotee;
    devotee.dungeonLevel = 1;
    devotee.hitPoints = 15;
    devotee.maxHitPoints = 15;
    devotee.equipment = 50;
    devotee.minionsActive = 5;
    // Nothing is scripted for the five harassed turns, each of which uses up one of minionsActive.
    t.scriptDraws();
    for (int turn = 1; turn <= 5; ++turn) {
        devotee.turnsOnLevel = static_cast<std::int16_t>(turn);
        playTurnEvent(t.game);
        EXPECT_EQ(devotee.minionsActive, 5 - turn);
    }
    devotee.turnsOnLevel = 6;
    // With the minions gone, turn 6 runs the whole cascade: 6 / 5 + 20 is 21.2, so 21, and 100 - 6
    // is 94. Each stage draws 1 and passes, which leaves the fight.
    script(t, Draws{{0, 21, 1}, {0, 94, 1}, {0, 300, 1}, {0, 100, 1}, {0, 100, 1}} + kQuickFight);
    playTurnEvent(t.game);
    EXPECT_EQ(t.draws.remaining(), 0U);
    EXPECT_EQ(devotee.minionsActive, 0);
}

struct CascadeCase {
    std::string_view name;
    std::int16_t level;
    bool hasAltar;
    Draws draws;
    std::int16_t levelAfter;
    bool altarAfter;
};

TEST(PlayTurnEvent, TheFirstStageThatFiresAndTakesTheTurnEndsIt) {
    const Draws noStage = {{0, 20, 1}, {0, 99, 1}, {0, 300, 1}, {0, 100, 1}, {0, 100, 1}};
    // A stage can fire and still pass the turn on: ascent draws 0 on level 1, yet the draw for the
    // lost altar follows.
    const CascadeCase cases[] = {
        {"nothing fires: a fight", 1, false, noStage + kQuickFight, 1, false},
        // A goodie worth nothing still takes the turn.
        {"goodie", 1, false, {{0, 20, 0}, {0, 1, 0}, {0, 3, 1}, {0, 5, 1}}, 1, false},
        {"descent keeping the altar", 1, true, {{0, 20, 1}, {0, 99, 0}, {1, 4, 2}}, 2, true},
        {"altar", 1, false, {{0, 20, 1}, {0, 99, 1}, {0, 300, 0}, {0, 3, 1}}, 1, true},
        {"ascent", 5, true, {{0, 20, 1}, {0, 99, 1}, {0, 300, 1}, {0, 100, 0}}, 4, true},
        {"no ascent from level 1, no altar to lose: a fight", 1, false,
         Draws{{0, 20, 1}, {0, 99, 1}, {0, 300, 1}, {0, 100, 0}, {0, 100, 0}} + kQuickFight, 1,
         false},
        {"lost altar",
         1,
         true,
         {{0, 20, 1}, {0, 99, 1}, {0, 300, 1}, {0, 100, 0}, {0, 100, 0}},
         1,
         false},
        {"an altar kept: a fight", 1, true, noStage + kQuickFight, 1, true},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        Devotee& devotee = t.game.devotee;
        devotee.dungeonLevel = c.level;
        devotee.turnsOnLevel = 1;
        devotee.hasAltar = c.hasAltar;
        devotee.hitPoints = 15;
        devotee.maxHitPoints = 15;
        devotee.equipment = 50;
        script(t, c.draws);
        playTurnEvent(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U) << c.name;
        EXPECT_EQ(devotee.dungeonLevel, c.levelAfter) << c.name;
        EXPECT_EQ(devotee.hasAltar, c.altarAfter) << c.name;
        // Only the fight's reward raises the hit points.
        EXPECT_EQ(devotee.hitPoints, c.name.ends_with("a fight") ? 16 : 15) << c.name;
    }
}

}  // namespace
}  // namespace quorb
