/*
 * Checks the output routines by what they leave on a six-row console without a display: text,
 * cursor position and number layout. Templates get a fresh console for each case, so row 1 holds
 * just that message. The last test turns discarding on and expects the model to equal a new one.
 */
#include "console/output.h"

#include <gtest/gtest.h>

#include <limits>

#include "console/console.h"
#include "console/scripted_keys.h"
#include "support/screen_dump.h"

namespace quorb {
namespace {

struct OutputTest : ::testing::Test {
    ScriptedKeys keys;
    Console console{keys, 6};
    std::string row(int r) const { return console.screen().trimmedRow(r); }
};

TEST_F(OutputTest, PrintTextEndsTheLineOnlyWhenAsked) {
    printText(console, "abc");
    printText(console, "def", Line::end);
    printText(console, "", Line::end);
    printText(console, "g");
    // The empty text with Line::end still ends a line, which gives the blank second row; "g" then
    // leaves the cursor in column 2.
    EXPECT_EQ(console.screen().text(), "abcdef\n\ng");
    EXPECT_EQ(cursorRow(console), 3);
    EXPECT_EQ(cursorColumn(console), 2);
}

TEST_F(OutputTest, BytesThatAreNotPrintableAsciiShowAsQuestionMarks) {
    // Replacement goes byte by byte: the escape byte gives one mark, the two bytes 0xC3 0xA9 give
    // two and the tab one, while "[2J" is printable and stays.
    printText(console, "a\x1b[2Jb\xc3\xa9\t.", Line::end);
    EXPECT_EQ(row(1), "a?[2Jb???.");
}

// The expected text is compared with a trimmed row, so blanks at its end would not be noticed.
struct TemplateCase {
    std::string_view text;
    std::vector<std::string_view> arguments;
    std::string_view expected;
};

TEST_F(OutputTest, TemplatesFillFieldsAndMakeUnderscoredCharactersLiteral) {
    const TemplateCase cases[] = {
        {"&& - &", {"   ", "a", "Archaeologists"}, "   a - Archaeologists"},
        {"What the?_!? Your chosen one just quit & quest_!",
         {"her"},
         "What the?!? Your chosen one just quit her quest!"},
        {"Hm, & died anyway; I guess the healing wasn't what & needed.",
         {"he", "he"},
         "Hm, he died anyway; I guess the healing wasn't what he needed."},
        {"Invalid value &&& for -&; valid values are: &",
         {"\"", "x", "\"", "a", "lnc"},
         "Invalid value \"x\" for -a; valid values are: lnc"},
        {"& got the Amulet_! Awesome_!", {"She"}, "She got the Amulet! Awesome!"},
        {"arguments keep & and _ as they are", {"&_!"}, "arguments keep &_! and  as they are"},
        {"missing & & fields", {"one"}, "missing one  fields"},
    };
    for (const auto& c : cases) {
        Console fresh(keys, 4);
        // An initializer_list cannot be built from a vector of run-time length, hence one call per
        // size. The default branch reads five arguments, so a table row with none or four needs a
        // case of its own.
        switch (c.arguments.size()) {
            case 1:
                printTemplate(fresh, c.text, {c.arguments[0]});
                break;
            case 2:
                printTemplate(fresh, c.text, {c.arguments[0], c.arguments[1]});
                break;
            case 3:
                printTemplate(fresh, c.text, {c.arguments[0], c.arguments[1], c.arguments[2]});
                break;
            default:
                printTemplate(fresh, c.text,
                              {c.arguments[0], c.arguments[1], c.arguments[2], c.arguments[3],
                               c.arguments[4]});
        }
        EXPECT_EQ(fresh.screen().trimmedRow(1), c.expected) << c.text;
        EXPECT_EQ(cursorRow(fresh), 2) << "the template ends its line: " << c.text;
        EXPECT_EQ(cursorColumn(fresh), 1);
    }
}

TEST_F(OutputTest, IntegersHaveASignPlaceAndATrailingBlank) {
    printText(console, "[");
    printInteger(console, 7);
    printInteger(console, 0);
    printInteger(console, -5);
    printInteger(console, std::numeric_limits<std::int32_t>::min());
    printInteger(console, 100000);
    printText(console, "]");
    // Two blanks stand between 7 and 0: the one after 7 and the sign place of 0. Before -5 there
    // is one, as the minus fills the sign place.
    EXPECT_EQ(row(1), "[ 7  0 -5 -2147483648  100000 ]");
}

TEST_F(OutputTest, RealsHaveASignPlaceAndSevenSignificantDigits) {
    // The pairs sit on both sides of each switch of form. 9999999 still fits seven digits while
    // 10000000 turns to 1e+07, and 0.0001 stays plain while 0.00001 does not.
    const std::pair<float, std::string_view> cases[] = {
        {12.0F, " 12"},
        {1234.5F, " 1234.5"},
        {-0.5F, "-0.5"},
        {12345678.0F, " 1.234568e+07"},
        {0.00001F, " 1e-05"},
        {0.0F, " 0"},
        {8.0F, " 8"},
        {9999999.0F, " 9999999"},
        {10000000.0F, " 1e+07"},
        {0.0001F, " 0.0001"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(realText(value), expected) << value;
    }
    // The bar makes a trailing blank visible, which the trimmed row would otherwise hide.
    printReal(console, 8.0F);
    printText(console, "|");
    EXPECT_EQ(row(1), " 8|") << "no blank after a real";
}

TEST_F(OutputTest, NumberTextHasNoBlanks) {
    EXPECT_EQ(numberText(15), "15");
    EXPECT_EQ(numberText(0), "0");
    EXPECT_EQ(numberText(-3), "-3");
    // The smallest 16-bit value is widened to 32 bits by the call, so its sign survives.
    EXPECT_EQ(numberText(std::numeric_limits<std::int16_t>::min()), "-32768");
}

TEST_F(OutputTest, ClearScreenAndCursorMovesWorkOnTheModel) {
    printText(console, "junk", Line::end);
    clearScreen(console);
    EXPECT_EQ(console.screen().text(), "");
    moveCursor(console, 3, 1);
    printText(console, "here");
    EXPECT_EQ(row(3), "here");
    EXPECT_EQ(cursorRow(console), 3);
    EXPECT_EQ(cursorColumn(console), 5);
}

TEST_F(OutputTest, DiscardingLeavesTheScreenUntouched) {
    console.setDiscarding(true);
    printText(console, "unseen", Line::end);
    printTemplate(console, "& too", {"this"});
    printInteger(console, 5);
    // The comparison needs a Screen of the same height as the fixture's console, 6.
    EXPECT_EQ(console.screen(), Screen(6));
}

}  // namespace
}  // namespace quorb
