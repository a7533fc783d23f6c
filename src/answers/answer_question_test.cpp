/*
 * Checks the question in three ways: the rows it prints, the keys the key source is told, and the
 * keys it accepts. Most tests use a shared fixture whose cursor starts on row 5 and whose keys are
 * typed ahead. The last one builds its own small console, to picture the screen at the moment the
 * key is read.
 */
#include "answers/answer_question.h"

#include <gtest/gtest.h>

#include "console/quit.h"
#include "support/answer_fixture.h"
#include "support/snapshot_keys.h"

namespace quorb {
namespace {

using AskAnswerTest = testing::AnswerTest;

// In option-number order: grant, ignore, smite. The "his" passed along with it below has the same
// order and must keep it.
const AnswerOptions kPrayerOptions = {"[h]elp", "[i]gnore", "[s]mite"};

TEST(OfferOrder, TheMoodDecidesWhatIsOfferedFirst) {
    EXPECT_EQ(offerOrder(Mood::content), (OfferOrder{1, 2, 3}));
    EXPECT_EQ(offerOrder(Mood::impatient), (OfferOrder{2, 1, 3}));
    EXPECT_EQ(offerOrder(Mood::angry), (OfferOrder{3, 2, 1}));
}

// The key "h" is returned whatever the order, since the order changes the wording and not the
// meaning of a key. One question is printed per row, from row 5 on.
TEST_F(AskAnswerTest, TheQuestionListsTheOptionsInOfferOrder) {
    const std::pair<OfferOrder, std::string_view> cases[] = {
        {{1, 2, 3}, "Do you want to [h]elp, [i]gnore, or [s]mite her?"},
        {{2, 1, 3}, "Do you want to [i]gnore, [h]elp, or [s]mite her?"},
        {{3, 2, 1}, "Do you want to [s]mite, [i]gnore, or [h]elp her?"},
    };
    int row = 5;
    for (const auto& [order, question] : cases) {
        t.keys.type("h");
        EXPECT_EQ(askAnswer(t.game, kPrayerOptions, order, " her?", "his"), "h");
        EXPECT_EQ(t.row(row), question) << t.shown();
        ++row;
    }
    EXPECT_EQ(cursorRow(t.console), row) << "the question ends its line; the key is not echoed";
    EXPECT_EQ(cursorColumn(t.console), 1);
}

TEST_F(AskAnswerTest, TheKeySourceIsToldTheKeysInOfferOrder) {
    // "his" is rearranged like the options, and the "q" for quitting comes last in every order.
    const std::pair<OfferOrder, std::string_view> cases[] = {
        {{1, 2, 3}, "hisq"},
        {{2, 1, 3}, "ihsq"},
        {{3, 2, 1}, "sihq"},
    };
    for (const auto& [order, hint] : cases) {
        t.keys.type("s");
        askAnswer(t.game, kPrayerOptions, order, "?", "his");
        EXPECT_EQ(t.keys.lastValidKeys(), hint);
    }
}

TEST_F(AskAnswerTest, OnlyTheValidKeysInLowerCaseAnswer) {
    // The first seven keys are read and passed over: capitals, a stray letter, Enter, a scan key,
    // and "g", which belongs to another kind of request. The "i" is the first that counts.
    t.keys = {"H", "I", "S", "x", "\r", scanKey(72), "g", "i"};
    EXPECT_EQ(askAnswer(t.game, kPrayerOptions, {1, 2, 3}, "?", "his"), "i");
    EXPECT_EQ(t.keys.remaining(), 0U);
}

TEST_F(AskAnswerTest, QuitEndsTheProgramAtTheQuestion) {
    // "G" is skipped, "q" throws, and the "h" behind it stays unread, which the count of 1
    // confirms.
    t.keys = {"G", "q", "h"};
    EXPECT_THROW(askAnswer(t.game, kPrayerOptions, {1, 2, 3}, "?", "his"), QuitProgram);
    EXPECT_EQ(t.keys.remaining(), 1U);
}

TEST_F(AskAnswerTest, ALongQuestionIsWrappedAtSeventyColumns) {
    const AnswerOptions options = {"[g]rant her a boon", "[i]gnore her",
                                   "[s]mite her for her impudence"};
    t.keys.type("g");
    askAnswer(t.game, options, {1, 2, 3}, "?", "gis");
    // This row is 67 characters long, and the next "her" would make 71.
    EXPECT_EQ(t.row(5), "Do you want to [g]rant her a boon, [i]gnore her, or [s]mite her for");
    EXPECT_EQ(t.row(6), "her impudence?");
    EXPECT_EQ(cursorRow(t.console), 7);
}

TEST(AskAnswer, TheStatusRowsAreRedrawnBeforeTheKeyIsRead) {
    testing::SnapshotKeys keys({"i"});
    Console console(keys, 8);
    keys.watchScreen(console);
    Game game(console);
    testing::setUpRecords(game);
    // Set after the records are filled in and never drawn by the test itself, so "ign:4" in the
    // shot can only come from the redraw inside askAnswer.
    game.deity.ignored = 4;
    // Row 4 is the first below the status rows, so the question does not get overwritten by them.
    moveCursor(console, 4, 1);
    askAnswer(game, kPrayerOptions, {2, 1, 3}, " her?", "his");
    ASSERT_EQ(keys.shots.size(), 1U);
    EXPECT_EQ(keys.shots[0],
              "Deity:   Crom Neutral :( sac:0 ans:0 ign:4 pun:0 minions:0(0)\n"
              "Devotee: human Barbarian Plunderess Dlvl:1 HP:3(15) T:7\n" +
                  std::string(79, '-') +
                  "\n"
                  "Do you want to [i]gnore, [h]elp, or [s]mite her?");
}

}  // namespace
}  // namespace quorb
