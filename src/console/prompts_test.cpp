/*
 * Feeds scripted keys to the prompts and checks the answer, the screen and the cursor. Assigning
 * to keys gives the next call its script, and running out of keys raises QuitProgram just as "q"
 * does where quitting is allowed. One test uses a key source that records the screen at the moment
 * of waiting, since the pause marker is gone by the time morePause returns.
 */
#include "console/prompts.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/output.h"
#include "console/quit.h"
#include "console/scripted_keys.h"
#include "support/screen_dump.h"
#include "support/snapshot_keys.h"

namespace quorb {
namespace {

struct PromptsTest : ::testing::Test {
    ScriptedKeys keys;
    Console console{keys, 6};
    std::string row(int r) const { return console.screen().trimmedRow(r); }
    std::string shown() const { return testing::dump(console.screen()); }
};

TEST_F(PromptsTest, AskChoiceIgnoresInvalidKeysSilently) {
    // Capital letters, Return and the Up arrow are all skipped, because matching is exact and by
    // single characters.
    keys = {"G", "S", "\r", scanKey(72), "x", "i"};
    EXPECT_EQ(askChoice(console, "gis", "", true), "i");
    EXPECT_EQ(keys.remaining(), 0U);
    EXPECT_EQ(console.screen().text(), "") << "nothing is echoed";
}

TEST_F(PromptsTest, AskChoiceAcceptsEachValidKey) {
    for (const char* key : {"g", "i", "s"}) {
        keys = {"x", key};
        EXPECT_EQ(askChoice(console, "gis", "", true), key);
    }
}

TEST_F(PromptsTest, QuitIsAddedWhenAllowedAndEndsTheProgram) {
    keys = {"G", "q"};
    EXPECT_THROW(askChoice(console, "gis", "", true), QuitProgram);
    keys = {"q"};
    EXPECT_THROW(askChoice(console, "", "", true), QuitProgram) << "empty keys become q";
    // The key source is told about the added "q" too, not just the keys the caller passed.
    EXPECT_EQ(keys.lastValidKeys(), "q");
}

TEST_F(PromptsTest, WithoutQuitAllowedQIsAnOrdinaryKey) {
    keys = {"q"};
    EXPECT_EQ(askChoice(console, "abq", "", false), "q");
    // Here "q" is not among the keys, so it is skipped like any other invalid key.
    keys = {"q", "a"};
    EXPECT_EQ(askChoice(console, "ab", "", false), "a");
}

TEST_F(PromptsTest, EmptyKeysTakeTheVeryFirstKeyOfAnyKind) {
    keys = {scanKey(80)};
    EXPECT_EQ(askChoice(console, "", "", false), scanKey(80));
    keys = {"q"};
    EXPECT_EQ(askChoice(console, "", "", false), "q");
}

TEST_F(PromptsTest, ATwoCharacterKeyNeverMatches) {
    // NUL plus 'a' must not count as the key "a", nor NUL as a valid key.
    keys = {Key{'\0', 'a'}, "b"};
    // The explicit length keeps the NUL and the "b" in the list; built from the literal alone, the
    // view would end after "a".
    EXPECT_EQ(askChoice(console, std::string_view("a\0b", 3), "", false), "b");
}

TEST_F(PromptsTest, APromptIsFollowedByExactlyOneBlank) {
    keys = {"y"};
    askChoice(console, "y", "Pick one", false);
    EXPECT_EQ(console.screen().row(1).substr(0, 10), "Pick one  ");
    // Eight characters and one blank fill columns 1 to 9, so the cursor stands in 10.
    EXPECT_EQ(cursorColumn(console), 10);

    Console other(keys, 6);
    keys = {"y"};
    askChoice(other, "y", "Ends in a blank ", false);
    EXPECT_EQ(cursorColumn(other), 18) << "one more blank, also after a blank";
}

TEST_F(PromptsTest, TheEndOfInputEndsTheProgram) {
    EXPECT_THROW(askChoice(console, "", "", false), QuitProgram);
    keys = {"x"};
    // The invalid "x" is consumed first, so the input ends inside the retry loop.
    EXPECT_THROW(askChoice(console, "ab", "", false), QuitProgram);
}

TEST_F(PromptsTest, AskYesNoShowsItsKeysAndQuitsOnQEvenWhenNotShown) {
    keys = {"Y", "N", "y"};
    EXPECT_TRUE(askYesNo(console, "Shall I pick a deity for you?", true));
    EXPECT_EQ(row(1), "Shall I pick a deity for you? [ynq]");
    // The question takes 29 columns, " [ynq]" 6 and the blank 1, which puts the cursor in column
    // 37.
    EXPECT_EQ(cursorColumn(console), 37) << shown();

    Console plain(keys, 6);
    keys = {"n"};
    EXPECT_FALSE(askYesNo(plain, "Show some sign of favor?", false));
    EXPECT_EQ(plain.screen().trimmedRow(1), "Show some sign of favor? [yn]");

    keys = {"q"};
    EXPECT_THROW(askYesNo(plain, "Show some sign of favor?", false), QuitProgram);
}

TEST_F(PromptsTest, MorePauseWipesItsMarkerAndPutsTheCursorBack) {
    printText(console, "A line", Line::end);
    // Even "q" merely continues, because morePause does not allow quitting.
    keys = {"q"};
    morePause(console, 0);
    EXPECT_EQ(console.screen().text(), "A line") << shown();
    EXPECT_EQ(cursorRow(console), 2);
    EXPECT_EQ(cursorColumn(console), 1);
    EXPECT_EQ(keys.lastValidKeys(), "") << "any key continues";
}

TEST_F(PromptsTest, MorePauseShowsTheMarkerWhileWaiting) {
    testing::SnapshotKeys peek({"x"});
    Console watched(peek, 6);
    // The console needs its key source when built, so the source can be pointed at the screen only
    // afterwards.
    peek.watchScreen(watched);
    printText(watched, "A line", Line::end);
    morePause(watched, 3);
    ASSERT_EQ(peek.shots.size(), 1U);
    EXPECT_EQ(peek.shots[0], "A line\n   --more");
    EXPECT_EQ(watched.screen().trimmedRow(2), "");
}

TEST_F(PromptsTest, MorePauseOnTheBottomRowScrollsOnce) {
    for (int i = 1; i <= 5; ++i) {
        printText(console, "line " + std::to_string(i), Line::end);
    }
    ASSERT_EQ(cursorRow(console), 6);
    keys = {" "};
    morePause(console, 0);
    EXPECT_EQ(console.screen().text(), "line 2\nline 3\nline 4\nline 5") << shown();
    EXPECT_EQ(cursorRow(console), 6);
    EXPECT_EQ(cursorColumn(console), 1);
    // Printing goes on in row 6, where the cursor was put back, below the wiped row.
    printText(console, "next");
    EXPECT_EQ(row(6), "next");
    EXPECT_EQ(row(5), "") << "the wiped line stays as an empty row";
}

}  // namespace
}  // namespace quorb
