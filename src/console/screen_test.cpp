/*
 * Checks the text grid through its public calls: cursor movement, scrolling, clamping, the status
 * mark and whole-row writes. Most cases use four or five rows, so the bottom is reached after a
 * few lines. Comparisons of text() ignore trailing blanks, so cells are checked with row() where
 * padding matters.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_dump.h"

namespace quorb {
namespace {

TEST(Screen, StartsBlankWithTheCursorTopLeft) {
    const Screen screen(25);
    EXPECT_EQ(screen.height(), 25);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.row(25), std::string(80, ' '));
    EXPECT_EQ(screen.text(), "");
}

TEST(Screen, TheEightiethColumnMovesTheCursorToTheNextRow) {
    Screen screen(5);
    screen.write(std::string(79, 'a'));
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 80);
    screen.put('b');
    EXPECT_EQ(screen.row(1), std::string(79, 'a') + "b");
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, LineFeedsAndLineEndsStartTheNextRowAtColumnOne) {
    Screen screen(5);
    screen.write("one\ntwo");
    screen.endLine();
    screen.write("three");
    EXPECT_EQ(screen.text(), "one\ntwo\nthree") << testing::dump(screen);
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 6);
}

// Four rows suffice: row1 leaves at the top, and the blank row that enters at the bottom is
// dropped by text(), hence three lines.
TEST(Screen, ALineEndOnTheBottomRowScrollsEveryRowUp) {
    Screen screen(4);
    screen.write("row1\nrow2\nrow3\nrow4");
    screen.endLine();
    EXPECT_EQ(screen.text(), "row2\nrow3\nrow4") << testing::dump(screen);
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// The 80th z lands in the last cell and at once triggers the scroll, so the full row is found in
// row 3 and "top" is gone.
TEST(Screen, FillingTheBottomRightCellScrolls) {
    Screen screen(4);
    screen.write("top");
    screen.moveTo(4, 1);
    screen.write(std::string(80, 'z'));
    EXPECT_EQ(screen.trimmedRow(1), "");
    EXPECT_EQ(screen.row(3), std::string(80, 'z'));
    EXPECT_EQ(screen.trimmedRow(4), "");
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, ClearBlanksEverythingAndHomesTheCursor) {
    Screen screen(4);
    screen.write("something\nelse");
    screen.clear();
    // Equality covers cells, height, cursor and status mark, so this one check compares the whole
    // state.
    EXPECT_EQ(screen, Screen(4));
}

TEST(Screen, MoveToClampsToTheScreen) {
    Screen screen(4);
    screen.moveTo(3, 7);
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 7);
    screen.moveTo(0, 99);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 80);
    screen.moveTo(9, -3);
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, StatusRowsStayMarkedUntilAScrollOrAClearMovesThemAway) {
    Screen screen(4);
    EXPECT_EQ(screen.statusRows(), 0);
    screen.markStatusRows(3);
    screen.moveTo(4, 1);
    screen.write("text");  // writing below them keeps them
    EXPECT_EQ(screen.statusRows(), 3);
    screen.endLine();  // a scroll on the bottom row
    EXPECT_EQ(screen.statusRows(), 0);
    // Nine is clamped to the four rows there are.
    screen.markStatusRows(9);
    EXPECT_EQ(screen.statusRows(), 4);
    screen.clear();
    EXPECT_EQ(screen.statusRows(), 0);
}

TEST(Screen, SetRowFillsOneWholeRowWithoutMovingTheCursorOrScrolling) {
    Screen screen(4);
    screen.write("top");
    screen.markStatusRows(1);
    screen.setRow(4, std::string(85, 'x'));  // the bottom row, to its last cell and beyond
    screen.setRow(2, "short");
    EXPECT_EQ(screen.text(), "top\nshort\n\n" + std::string(80, 'x')) << testing::dump(screen);
    EXPECT_EQ(screen.row(2), "short" + std::string(75, ' '));
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 4);
    EXPECT_EQ(screen.statusRows(), 1);
    // Row 9 is clamped to 4 and replaces the x cells; row 0 is clamped to 1 and replaces "top".
    // The untouched row 3 gives the empty line in the middle.
    screen.setRow(9, "below");
    screen.setRow(0, "above");
    EXPECT_EQ(screen.text(), "above\nshort\n\nbelow") << testing::dump(screen);
}

TEST(Screen, TooSmallAHeightIsRaisedToTheMinimum) {
    EXPECT_EQ(Screen(0).height(), Screen::kMinimumHeight);
}

}  // namespace
}  // namespace quorb
