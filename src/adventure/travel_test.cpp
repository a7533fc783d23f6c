#include "adventure/travel.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace quorb {
namespace {

struct TravelTest : ::testing::Test {
    testing::TestGame t;
    Devotee& devotee = t.game.devotee;

    void SetUp() override {
        devotee.dungeonLevel = 1;
        devotee.pronounSubjectCap = "He";
        t.game.deity.pantheon = 2;
        t.game.deity.alignment = 2;
        t.game.deity.name = "Crom";
        t.scriptDraws();
    }
    void descend(int altarDraw = 2) {
        t.draws.draw(1, 4, altarDraw);
        EXPECT_TRUE(descendLevel(t.game));
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
};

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
    t.game.levelTurns[7] = 3;
    changeLevel(t.game, 7);
    EXPECT_EQ(devotee.dungeonLevel, 7);
    EXPECT_EQ(devotee.turnsOnLevel, 9);
    EXPECT_EQ(t.game.levelTurns[7], 3);
}

TEST_F(TravelTest, TheAltarStaysOnThreeDescentsInFourAndNeverComesBack) {
    const std::tuple<std::int16_t, int, std::int16_t> cases[] = {
        {1, 1, 0}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {0, 1, 0}, {0, 4, 0},
    };
    for (const auto& [before, draw, after] : cases) {
        devotee.hasAltar = before;
        descend(draw);
        EXPECT_EQ(devotee.hasAltar, after) << before << " " << draw;
    }
    EXPECT_EQ(devotee.dungeonLevel, 7);
    EXPECT_EQ(t.screen().text(), "");
}

TEST_F(TravelTest, AscentsAreRefusedOnLevelOneAndFromTheAstralPlaneOn) {
    for (const std::int16_t level : {1, 64, 65}) {
        devotee.dungeonLevel = level;
        devotee.turnsOnLevel = 5;
        devotee.hasAltar = 1;
        EXPECT_FALSE(ascendLevel(t.game)) << level;
        EXPECT_EQ(devotee.dungeonLevel, level);
        EXPECT_EQ(devotee.turnsOnLevel, 5);
        EXPECT_EQ(devotee.hasAltar, 1);
    }
    for (const std::int16_t turns : t.game.levelTurns) {
        EXPECT_EQ(turns, 0);
    }
    devotee.dungeonLevel = 63;
    EXPECT_TRUE(ascendLevel(t.game));
    EXPECT_EQ(devotee.dungeonLevel, 62);
    EXPECT_EQ(devotee.hasAltar, 1);  // the altar comes along on the way up
}

TEST_F(TravelTest, TheAmuletIsTakenOnTheFirstArrivalOnLevelFifty) {
    devotee.dungeonLevel = 49;
    t.keys.type(" ");
    descend();
    EXPECT_EQ(devotee.hasAmulet, 1);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_EQ(t.screen().text(), "He got the Amulet! Awesome!");
    // Back up and down again: no message and no pause (a pause would end the input).
    EXPECT_TRUE(ascendLevel(t.game));
    descend();
    EXPECT_EQ(devotee.dungeonLevel, 50);
    EXPECT_EQ(devotee.hasAmulet, 1);
    EXPECT_EQ(t.screen().text(), "He got the Amulet! Awesome!");
}

TEST_F(TravelTest, TheAstralPlaneIsAnnouncedWithAPause) {
    devotee.dungeonLevel = 63;
    devotee.hasAmulet = 1;
    devotee.hasAltar = 1;
    t.keys.type(" ");
    descend(1);
    EXPECT_EQ(devotee.dungeonLevel, 64);
    EXPECT_EQ(devotee.hasAltar, 0);
    EXPECT_EQ(devotee.amuletOffered, 0);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_EQ(t.screen().text(), "You sense your chosen one's presence on the Astral Plane...");
    EXPECT_EQ(t.console.row(), 2);
    EXPECT_EQ(t.console.column(), 1);
}

TEST_F(TravelTest, ArrivingOnLevelSixtyFiveOffersTheAmulet) {
    devotee.dungeonLevel = 64;
    devotee.hasAmulet = 1;
    t.keys.type("  ");
    descend();
    EXPECT_EQ(devotee.dungeonLevel, 65);
    EXPECT_EQ(devotee.amuletOffered, 1);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_NE(t.shown().find("Hmm..."), std::string::npos) << t.shown();
}

}  // namespace
}  // namespace quorb
