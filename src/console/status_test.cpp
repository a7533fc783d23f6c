/*
 * Draws the status for a prepared game and reads the rows back from the screen. Each fixture test
 * starts from the same Barbarian game and changes only the fields or cells it is about; the faces
 * are also checked directly, without a game.
 */
#include "console/status.h"

#include <gtest/gtest.h>

#include "console/output.h"
#include "support/barbarians.h"
#include "support/test_game.h"

namespace quorb {
namespace {

struct StatusTest : ::testing::Test {
    testing::TestGame t;
    void SetUp() override {
        testing::setUpBarbarians(t.game);
        t.game.devotee.turn = 1;  // after a quiet first turn
        // 299 is high enough for the angry face, which the first test expects.
        t.game.devotee.prayerTimeout = 299;
    }
};

TEST_F(StatusTest, BothRowsAndTheRuleReadToTheCharacter) {
    drawStatus(t.game);
    EXPECT_EQ(t.row(1), "Deity:   Crom Neutral :( sac:0 ans:0 ign:0 pun:0 minions:0(0)");
    EXPECT_EQ(t.row(2), "Devotee: human Barbarian Plunderess Dlvl:1 HP:15(15) T:1");
    EXPECT_EQ(t.screen().row(3), std::string(79, '-') + " ");
    EXPECT_EQ(t.screen().statusRows(), 3);  // kept in sight on a short terminal
}

TEST_F(StatusTest, TheFaceFollowsTheMoodAtItsBoundaries) {
    // The values lie on both sides of each change of mood: 101 and 100, 51 and 50.
    const std::pair<std::int16_t, std::string_view> cases[] = {
        {101, ":("}, {100, ":|"}, {51, ":|"}, {50, ":)"}, {0, ":)"}};
    for (const auto& [timeout, face] : cases) {
        t.game.devotee.prayerTimeout = timeout;
        drawStatus(t.game);
        // The label takes 9 characters, "Crom " 5 and "Neutral " 8, so the face starts at index
        // 22.
        EXPECT_EQ(t.row(1).substr(22, 2), face) << timeout;
    }
}

TEST(MoodFace, EachMoodHasItsFace) {
    EXPECT_EQ(moodFace(Mood::angry), ":(");
    EXPECT_EQ(moodFace(Mood::impatient), ":|");
    EXPECT_EQ(moodFace(Mood::content), ":)");
}

TEST_F(StatusTest, TheCursorIsPutBackExactly) {
    moveCursor(t.console, 12, 34);
    drawStatus(t.game);
    EXPECT_EQ(cursorRow(t.console), 12);
    EXPECT_EQ(cursorColumn(t.console), 34);
}

TEST_F(StatusTest, NegativeCountersKeepTheirSign) {
    t.game.deity.punished = -1;
    drawStatus(t.game);
    // The closing blank makes sure the number ends there.
    EXPECT_NE(t.row(1).find(" pun:-1 "), std::string::npos) << t.shown();
}

TEST_F(StatusTest, OverflowIsPaintedOverByTheNextRow) {
    t.game.deity.name = std::string(60, 'N');
    t.game.devotee.rankTitle = std::string(130, 'R');
    drawStatus(t.game);
    const std::string deityRow = "Deity:   " + std::string(60, 'N') + " Neutral :( sac:0 ans";
    // Label and name take 69 cells, so " Neutral :(" fills the last 11 and the rest runs on into
    // row 2.
    EXPECT_EQ(t.screen().row(1), deityRow.substr(0, 80));
    EXPECT_EQ(t.row(2).substr(0, 30), "Devotee: human Barbarian RRRRR");
    // The Devotee row ran on into row 3: the rule covers 79 columns, the 80th shows through.
    EXPECT_EQ(t.screen().row(3).substr(0, 79), std::string(79, '-'));
    const std::string devoteeRow =
        "Devotee: human Barbarian " + std::string(130, 'R') + " Dlvl:1 HP:15(15) T:1";
    // Rows 2 and 3 take 160 characters of this text, so the last cell of row 3 holds index 159,
    // the second l of "Dlvl".
    EXPECT_EQ(t.screen().row(3)[79], devoteeRow[159]) << t.shown();
}

TEST_F(StatusTest, TheEightiethColumnIsNotBlanked) {
    moveCursor(t.console, 1, 80);
    printText(t.console, "x");
    moveCursor(t.console, 2, 80);
    printText(t.console, "y");
    drawStatus(t.game);
    EXPECT_EQ(t.screen().row(1)[79], 'x');
    EXPECT_EQ(t.screen().row(2)[79], 'y');
}

}  // namespace
}  // namespace quorb
