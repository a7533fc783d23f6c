/*
 * Checks pleas and requests against a scripted random source, so that the test picks the table row
 * a plea comes from. The first group compares the text requestPlea returns. The second runs
 * makeRequest from a fixed cursor row and reads the screen rows below it, which covers the
 * wrapping and the answer that follows. Draws and keys are queued before the call, because the
 * call uses them up.
 */
#include "adventure/pleas.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/output.h"
#include "support/test_game.h"

namespace quorb {
namespace {

// rows is how many pleas the kind draws from and row is the one the script returns, counted from
// 1, so the pair has to match the kind's table.
struct PleaCase {
    RequestKind kind;
    int rows;
    int row;
    std::string_view plea;
};

TEST(RequestPlea, DrawsARowOfTheKindAndPutsInTheName) {
    // Help rows 2 and 7 are left to the tests further down. Row 4 names no god, so it must come
    // out the same whatever the deity is called.
    const PleaCase cases[] = {
        {RequestKind::help, 7, 1, "\"Oh mighty Odin, hear my plea...\""},
        {RequestKind::help, 7, 3, "\"Help me, Odin!\""},
        {RequestKind::help, 7, 4, "\"HELP!\""},
        {RequestKind::help, 7, 6,
         "\"Odin, if you help me out here I'll never ask you for anything  again...\""},
        {RequestKind::sacrifice, 2, 1, "\"O Odin, accept this humble sacrifice...\""},
        {RequestKind::sacrifice, 2, 2, "\"Accept this sacrifice into your heavens, oh Odin...\""},
        {RequestKind::blessing, 2, 1, "\"O great and powerful Odin, I crave a boon.\""},
        {RequestKind::blessing, 2, 2,
         "\"Odin, I beseech thee, bestow upon me some sign of favor.\""},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        t.game.deity.name = "Odin";
        // For help with row 3 this scripts a draw from 1 to 7 that returns 3, which gives "Help
        // me, Odin!".
        t.scriptDraws().draw(1, c.rows, c.row);
        EXPECT_EQ(requestPlea(t.game, c.kind).text(), c.plea);
    }
}

// The name is made of the mark and an escaped "!". If the plea were expanded again after the name
// went in, "&_!" would not survive.
TEST(RequestPlea, OnlyTheFirstMarkTakesTheNameAndTheNameIsTakenAsItIs) {
    testing::TestGame t;
    t.game.deity.name = "&_!";
    t.scriptDraws().draw(1, 7, 2);
    EXPECT_EQ(requestPlea(t.game, RequestKind::help).text(), "\"Dear &_!, I need your help.\"");
}

TEST(MakeRequest, PrintsThePleaWrappedAtSeventyThenHasItAnswered) {
    testing::TestGame t;
    t.game.deity.name = "Quetzalcoatl";
    t.game.devotee.pronounObject = "her";
    t.game.devotee.maxHitPoints = 15;
    t.scriptDraws().draw(1, 7, 7);
    // Ignoring takes two keys: "i" answers the question and the blank ends the pause after it.
    t.keys = {"i", " "};
    moveCursor(t.console, 5, 1);
    makeRequest(t.game, RequestKind::help, 2);
    // With its opening quote this row is 68 characters long; "that" would make it 73, so it starts
    // the next row.
    EXPECT_EQ(t.row(5), "\"Quetzalcoatl, you are generous and wise, your virtue far surpassing");
    EXPECT_EQ(t.row(6), "that of all other gods...\"");
    EXPECT_EQ(t.row(7), "Oh no! Your chosen one is praying for help!") << t.shown();
    EXPECT_EQ(t.row(8), "Do you want to [h]elp, [i]gnore, or [s]mite her?");
    EXPECT_EQ(t.game.deity.ignored, 1) << "the answer was carried out";
    EXPECT_EQ(t.keys.remaining(), 0U);
}

TEST(MakeRequest, ThePleaBreaksWhereTheWidthOfSeventyPutsIt) {
    struct Case {
        std::string_view god;
        RequestKind kind;
        int rows;
        int row;
        std::string_view keys;
        std::vector<std::string_view> lines;
        std::string_view answer;  ///< how the row after the plea begins
    };
    // Anhur's first line is 66 characters. Adding "of" would make 69, and it still moves to the
    // next line, although a whole text of 70 is left unbroken.
    const Case cases[] = {
        // Seventy-two columns would break after "of".
        {"Anhur",
         RequestKind::help,
         7,
         7,
         "i ",
         {"\"Anhur, you are generous and wise, your virtue far surpassing that",
          "of all other gods...\""},
         "Oh no! Your chosen one is praying for help!"},
        // Exactly seventy characters with blanks: one line, as it stands.
        {"Manannan Mac Lir",
         RequestKind::blessing,
         2,
         2,
         "i ",
         {"\"Manannan Mac Lir, I beseech thee, bestow upon me some sign of favor.\""},
         "Do you want to [g]rant him a boon"},
    };
    for (const Case& c : cases) {
        testing::TestGame t;
        t.game.deity.name = c.god;
        t.game.devotee.pronounObject = "him";
        t.game.devotee.maxHitPoints = 15;
        t.scriptDraws().draw(1, c.rows, c.row);
        t.keys.type(c.keys);
        moveCursor(t.console, 5, 1);
        makeRequest(t.game, c.kind, 2);
        int row = 5;
        for (const std::string_view line : c.lines) {
            EXPECT_EQ(t.row(row++), line) << c.god << "\n" << t.shown();
        }
        EXPECT_EQ(t.row(row).substr(0, c.answer.size()), c.answer) << t.shown();
    }
}

TEST(MakeRequest, DrawsThePleaAlsoWhenNothingIsShown) {
    testing::TestGame t;
    t.game.deity.name = "Crom";
    t.game.devotee.maxHitPoints = 15;
    t.game.devotee.prayerTimeout = 300;
    auto& draws = t.scriptDraws();
    draws.draw(1, 2, 2).draw(0, 10, 5);  // the plea's row, then the sacrifice's own draw
    // Discarding drops the output but must not skip a draw, or the random sequence would depend on
    // whether the game is shown.
    t.console.setDiscarding(true);
    makeRequest(t.game, RequestKind::sacrifice, 12);
    EXPECT_EQ(draws.remaining(), 0U);
    EXPECT_EQ(t.screen().text(), "");
}

}  // namespace
}  // namespace quorb
