/*
 * Pins down where lines are broken at width 70, first with whole sentences, then with built texts
 * that put a blank in a chosen column. Some tests compare the whole result, others split it with
 * linesOf to look at single lines.
 */
#include "console/wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorb {
namespace {

// Starts with one empty line, so n line feeds give n + 1 lines and an empty text gives one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

TEST(WrapText, ShortTextsComeBackUnchanged) {
    const std::string seventy(70, 'x');
    EXPECT_EQ(wrapText(seventy, 70), seventy);
    EXPECT_EQ(wrapText("a few words", 70), "a few words");
    EXPECT_EQ(wrapText("", 70), "");
    // Seventy characters with blanks, the longest text that is never broken.
    const std::string plea =
        "\"Manannan Mac Lir, I beseech thee, bestow upon me some sign of favor.\"";
    ASSERT_EQ(plea.size(), 70U);
    EXPECT_EQ(wrapText(plea, 70), plea);
    // With 71 characters the loop runs once; the last blank of the first 70 stands before "favor"
    // and leaves a line of 62.
    EXPECT_EQ(wrapText(plea + "!", 70),
              "\"Manannan Mac Lir, I beseech thee, bestow upon me some sign of\nfavor.\"!");
}

TEST(WrapText, TheAmuletSentenceBreaksAfterOf) {
    const std::string text =
        "You feel a rush of power as your chosen one places the Amulet of Yendor on your "
        "altar. At last, the Amulet is yours!";
    ASSERT_EQ(text.size(), 116U);
    const auto lines = linesOf(wrapText(text, 70));
    // The first 70 characters end in "Yendo", so the break falls before that word.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "You feel a rush of power as your chosen one places the Amulet of");
    EXPECT_EQ(lines[0].size(), 64U);
    EXPECT_EQ(lines[1], "Yendor on your altar. At last, the Amulet is yours!");
}

TEST(WrapText, TheMolochSentenceBreaksIntoThreeLines) {
    const auto lines = linesOf(wrapText(
        "Perhaps Moloch would be amenable to taking the Amulet back. You begin casting about "
        "for another chosen one to carry out this important task...",
        70));
    // After the first break 78 characters remain, still more than 70, so a second break follows
    // and leaves 17.
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].size(), 63U);
    EXPECT_EQ(lines[1], "begin casting about for another chosen one to carry out this");
    EXPECT_EQ(lines[1].size(), 60U);
    EXPECT_EQ(lines[2], "important task...");
}

TEST(WrapText, ABlankInTheLastColumnIsNeverUsed) {
    const std::string four(4, 'a');
    const std::string sixtyFour(64, 'b');
    // The blank in column 70 is trimmed away, so the break falls at the one in column 5; the
    // remaining 68 characters fit.
    EXPECT_EQ(wrapText(four + " " + sixtyFour + " ccc", 70), four + "\n" + sixtyFour + " ccc");

    const std::string sixtyNine(69, 'd');
    // Here column 70 holds the only blank in reach, so all 73 characters stay on one line.
    EXPECT_EQ(wrapText(sixtyNine + " eee", 70), sixtyNine + " eee");
}

TEST(WrapText, WithoutABlankTheRestStaysWhole) {
    const std::string long120(120, 'f');
    EXPECT_EQ(wrapText(long120, 70), long120);
    const std::string text = "short " + long120 + " tail";
    // The break after "short" leaves 125 characters with no blank in the first 70, so the one
    // before "tail" is never used.
    EXPECT_EQ(wrapText(text, 70), "short\n" + long120 + " tail");
}

TEST(WrapText, OnlyTheSecondOfTwoBlanksAtABreakIsRemoved) {
    // The break falls at the second blank; the line keeps the first one.
    const std::string first(60, 'g');
    const std::string text = first + " h  " + std::string(20, 'i');
    EXPECT_EQ(wrapText(text, 70), first + " h \n" + std::string(20, 'i'));
}

TEST(WrapText, EveryLineButTheLastHasAtMostWidthMinusTwoCharacters) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += std::string(static_cast<std::size_t>(1 + (i * 7) % 11), 'w') + " ";
    }
    const auto lines = linesOf(wrapText(text, 70));
    ASSERT_GT(lines.size(), 3U);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // A break needs a non-blank after it within 70 characters, so its blank sits in column 69
        // at the latest, after 68 characters.
        EXPECT_LE(lines[i].size(), 68U) << lines[i];
    }
}

}  // namespace
}  // namespace quorb
