/*
 * Walks the Devotee up and down with scripted altar draws and checks the level, its turns, the
 * altar and what is shown on arrival. A descent uses one draw, which the fixture's helper queues
 * and then checks is gone. Pauses are counted through the keys: a blank is typed for each one
 * expected, and none may be left over.
 */
#include "adventure/travel.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace quorb {
namespace {

struct TravelTest : ::testing::Test {
    testing::TestGame t;
    // Refers into t, so it must be declared after it.
    Devotee& devotee = t.game.devotee;

    void SetUp() override {
        devotee.dungeonLevel = 1;
        devotee.pronounSubjectCap = "He";
        // The pantheon and alignment are needed by the victory text, which looks up the rivals
        // when level 65 is reached.
        t.game.deity.pantheon = 2;
        t.game.deity.alignment = 2;
        t.game.deity.name = "Crom";
        t.scriptDraws();
    }
    // The default draw of 2 keeps the altar, so tests about other things need not mention it.
    void descend(int altarDraw = 2) {
        t.draws.draw(1, 4, altarDraw);
        EXPECT_TRUE(descendLevel(t.game));
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
};

// Level 1 is left with 30 turns and level 2 with 12. Each count is stored on leaving and comes
// back on return, while a level not yet visited starts at 0.
TEST_F(TravelTest, EachLevelRemembersItsTurns) {
    devotee.turnsOnLevel = 30;
    descend();
    EXPECT_EQ(devotee.dungeonLevel, 2);
    EXPECT_EQ(devotee.turnsOnLevel, 0);
    devotee.turnsOnLevel = 12;
    EXPECT_TRUE(ascendLevel(t.game));
    EXPECT_EQ(devotee.dungeonLevel, 1);
    EXPECT_EQ(devotee.turnsOnLevel, 30);
    EXPECT_EQ(t.game.levelTurns[1], 30);
    EXPECT_EQ(t.game.levelTurns[2], 12);
    descend();
    EXPECT_EQ(devotee.turnsOnLevel, 12);
    EXPECT_EQ(t.game.levelTurns[1], 30);
}

TEST_F(TravelTest, ChangingToTheSameLevelKeepsEverything) {
    devotee.dungeonLevel = 7;
    devotee.turnsOnLevel = 9;
    // Differs from the 9 turns on purpose: if the move were carried out, 9 would be stored here
    // and read straight back, and only this entry would show it.
    t.game.levelTurns[7] = 3;
    changeLevel(t.game, 7);
    EXPECT_EQ(devotee.dungeonLevel, 7);
    EXPECT_EQ(devotee.turnsOnLevel, 9);
    EXPECT_EQ(t.game.levelTurns[7], 3);
}

TEST_F(TravelTest, TheAltarStaysOnThreeDescentsInFourAndNeverComesBack) {
    // The last two cases have no altar to begin with: neither a draw of 1 nor one of 4 may create
    // one.
    const std::tuple<bool, int, bool> cases[] = {
        {true, 1, false}, {true, 2, true},   {true, 3, true},
        {true, 4, true},  {false, 1, false}, {false, 4, false},
    };
    for (const auto& [before, draw, after] : cases) {
        devotee.hasAltar = before;
        descend(draw);
        EXPECT_EQ(devotee.hasAltar, after) << before << " " << draw;
    }
    // Six descents from level 1 end on 7, and none of the levels on the way shows a text.
    EXPECT_EQ(devotee.dungeonLevel, 7);
    EXPECT_EQ(t.screen().text(), "");
}

TEST_F(TravelTest, AscentsAreRefusedOnLevelOneAndFromTheAstralPlaneOn) {
    for (const std::int16_t level : {std::int16_t{1}, std::int16_t{64}, std::int16_t{65}}) {
        devotee.dungeonLevel = level;
        devotee.turnsOnLevel = 5;
        devotee.hasAltar = true;
        EXPECT_FALSE(ascendLevel(t.game)) << level;
        EXPECT_EQ(devotee.dungeonLevel, level);
        EXPECT_EQ(devotee.turnsOnLevel, 5);
        EXPECT_TRUE(devotee.hasAltar);
    }
    // The turns were 5 at each refusal, so an entry other than 0 would mean that a refused ascent
    // had stored them.
    for (const std::int16_t turns : t.game.levelTurns) {
        EXPECT_EQ(turns, 0);
    }
    // One level above the Astral Plane the ascent works again, which fixes the limit at exactly
    // 64.
    devotee.dungeonLevel = 63;
    EXPECT_TRUE(ascendLevel(t.game));
    EXPECT_EQ(devotee.dungeonLevel, 62);
    EXPECT_TRUE(devotee.hasAltar);  // the altar comes along on the way up
}

TEST_F(TravelTest, TheAmuletIsTakenOnTheFirstArrivalOnLevelFifty) {
    devotee.dungeonLevel = 49;
    // The one blank is for the pause after the Amulet's message.
    t.keys.type(" ");
    descend();
    EXPECT_TRUE(devotee.hasAmulet);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_EQ(t.screen().text(), "He got the Amulet! Awesome!");
    // Back up and down again: no message and no pause (a pause would end the input).
    EXPECT_TRUE(ascendLevel(t.game));
    descend();
    EXPECT_EQ(devotee.dungeonLevel, 50);
    EXPECT_TRUE(devotee.hasAmulet);
    EXPECT_EQ(t.screen().text(), "He got the Amulet! Awesome!");
}

TEST_F(TravelTest, TheAstralPlaneIsAnnouncedWithAPause) {
    devotee.dungeonLevel = 63;
    devotee.hasAmulet = true;
    devotee.hasAltar = true;
    t.keys.type(" ");
    // A draw of 1 removes the altar on this level like on any other, and the Amulet is carried in
    // without being offered yet.
    descend(1);
    EXPECT_EQ(devotee.dungeonLevel, 64);
    EXPECT_FALSE(devotee.hasAltar);
    EXPECT_FALSE(devotee.amuletOffered);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_EQ(t.screen().text(), "You sense your chosen one's presence on the Astral Plane...");
    EXPECT_EQ(cursorRow(t.console), 2);
    EXPECT_EQ(cursorColumn(t.console), 1);
}

TEST_F(TravelTest, ArrivingOnLevelSixtyFiveOffersTheAmulet) {
    devotee.dungeonLevel = 64;
    devotee.hasAmulet = true;
    // Two blanks: one for the pause under the offering and one for the pause inside the victory.
    t.keys.type("  ");
    descend();
    EXPECT_EQ(devotee.dungeonLevel, 65);
    EXPECT_TRUE(devotee.amuletOffered);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_NE(t.shown().find("Hmm..."), std::string::npos) << t.shown();
}

}  // namespace
}  // namespace quorb
