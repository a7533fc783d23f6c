#include "terminal/viewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "console/screen.h"
#include "support/screen_dump.h"

namespace quorb {

// So that a failed comparison names the fields.
void PrintTo(const Viewport& view, std::ostream* out) {
    *out << "{pinned " << view.pinned << ", top " << view.top << ", shown " << view.shown << "}";
}
void PrintTo(const ColumnView& view, std::ostream* out) {
    *out << "{left " << view.left << ", shown " << view.shown << "}";
}

namespace {

// A 40-row screen with the status on rows 1 to 3, text on rows 4 to lastRow and the cursor
// on cursorRow.
Screen gameScreen(int lastRow, int cursorRow, bool status = true) {
    Screen screen(40);
    for (int r = 1; r <= lastRow; ++r) {
        screen.moveTo(r, 1);
        screen.write("row " + std::to_string(r));
    }
    if (status) {
        screen.markStatusRows(3);
    }
    screen.moveTo(cursorRow, 5);
    return screen;
}

TEST(Viewport, ShowsTheModelFromItsTopWhileThatShowsTheCursor) {
    struct Case {
        int lastRow;
        int cursorRow;
        int rows;
        Viewport view;
    };
    const Case cases[] = {
        {40, 40, 40, {0, 1, 40}},  // all of it
        {40, 40, 60, {0, 1, 40}},  // a taller terminal
        {12, 12, 25, {0, 1, 25}},  // a short game on a shrunk terminal
        {40, 25, 25, {0, 1, 25}},  // the cursor on the last row that fits
        {40, 1, 16, {0, 1, 16}},
    };
    for (const Case& c : cases) {
        const Screen screen = gameScreen(c.lastRow, c.cursorRow);
        EXPECT_EQ(viewport(screen, c.rows), c.view) << c.rows << " rows\n" << testing::dump(screen);
    }
}

TEST(Viewport, KeepsTheStatusRowsAndShowsTheRowsThatHoldTheCursor) {
    struct Case {
        int lastRow;
        int cursorRow;
        bool status;
        int rows;
        Viewport view;
    };
    const Case cases[] = {
        {40, 40, true, 25, {3, 19, 25}},  // status, then rows 19 to 40 ending at the cursor
        {40, 30, true, 25, {3, 19, 25}},  // rows below the cursor shown while it stays in
        {36, 30, true, 25, {3, 15, 25}},  // down to the last written row, no further
        {31, 30, true, 25, {3, 10, 25}},
        {40, 40, false, 25, {0, 16, 25}},  // no status on the screen: text only
        {40, 40, true, 5, {3, 39, 5}},     // room for the status and two rows
        {40, 40, true, 4, {0, 37, 4}},     // no room for the status
        {40, 40, true, 1, {0, 40, 1}},
        {40, 40, true, 0, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Screen screen = gameScreen(c.lastRow, c.cursorRow, c.status);
        const Viewport view = viewport(screen, c.rows);
        EXPECT_EQ(view, c.view) << c.rows << " rows\n" << testing::dump(screen);
        if (c.rows > 0) {
            // The cursor is always in sight.
            EXPECT_NE(view.terminalRow(c.cursorRow), 0) << c.rows << " rows";
        }
    }
}

TEST(Viewport, MapsTerminalRowsToModelRowsBothWays) {
    const Viewport view{3, 19, 25};
    EXPECT_EQ(view.modelRow(1), 1);
    EXPECT_EQ(view.modelRow(3), 3);
    EXPECT_EQ(view.modelRow(4), 19);
    EXPECT_EQ(view.modelRow(25), 40);
    EXPECT_EQ(view.terminalRow(2), 2);
    EXPECT_EQ(view.terminalRow(4), 0);   // hidden
    EXPECT_EQ(view.terminalRow(18), 0);  // hidden
    EXPECT_EQ(view.terminalRow(19), 4);
    EXPECT_EQ(view.terminalRow(40), 25);
    EXPECT_EQ(view.terminalRow(41), 0);
    const Viewport top{0, 1, 16};
    EXPECT_EQ(top.modelRow(16), 16);
    EXPECT_EQ(top.terminalRow(16), 16);
    EXPECT_EQ(top.terminalRow(17), 0);
}

// A screen with the cursor on column `column` of row 10.
Screen cursorAt(int column) {
    Screen screen(25);
    screen.moveTo(10, column);
    return screen;
}

TEST(ColumnView, ShowsTheColumnsFromTheLeftWhileTheCursorFitsAndElseEndsOnIt) {
    struct Case {
        int columns;
        int cursorColumn;
        ColumnView view;
    };
    const Case cases[] = {
        {20, 1, {0, 20}},  {20, 40, {20, 20}}, {20, 80, {60, 20}},  //
        {40, 1, {0, 40}},  {40, 40, {0, 40}},  {40, 80, {40, 40}},  //
        {79, 1, {0, 79}},  {79, 40, {0, 79}},  {79, 80, {1, 79}},   //
        {80, 1, {0, 80}},  {80, 40, {0, 80}},  {80, 80, {0, 80}},   //
        {120, 1, {0, 80}}, {120, 40, {0, 80}}, {120, 80, {0, 80}},  //
        {20, 21, {1, 20}}, {1, 80, {79, 1}},   {0, 40, {0, 0}},
    };
    for (const Case& c : cases) {
        const ColumnView view = columnView(cursorAt(c.cursorColumn), c.columns, ColumnView{});
        EXPECT_EQ(view, c.view) << c.columns << " columns, cursor on column " << c.cursorColumn;
    }
}

TEST(ColumnView, KeepsTheWindowWhileTheCursorStaysInItsRightHalf) {
    struct Case {
        ColumnView previous;
        int columns;
        int cursorColumn;
        ColumnView view;
    };
    const Case cases[] = {
        {{20, 20}, 20, 40, {20, 20}},  // where it was
        {{20, 20}, 20, 31, {20, 20}},  // the first column of the right half
        {{20, 20}, 20, 30, {10, 20}},  // left of it: the window ends on the cursor again
        {{20, 20}, 20, 41, {21, 20}},  // past the right edge: as little a move as will do
        {{20, 20}, 20, 15, {0, 20}},   // fits from the left
        {{11, 20}, 25, 31, {11, 25}},  // widened: the left edge stays
        {{11, 25}, 20, 31, {11, 20}},  // narrowed, the cursor still on the right half
        {{11, 25}, 20, 36, {16, 20}},  // narrowed past the cursor
        {{60, 20}, 40, 80, {40, 40}},  // widened: the old left edge would pass column 80
        {{60, 20}, 80, 80, {0, 80}},   // wide enough again
        {{-5, 20}, 20, 30, {10, 20}},  // nonsense is not kept
    };
    for (const Case& c : cases) {
        const ColumnView view = columnView(cursorAt(c.cursorColumn), c.columns, c.previous);
        EXPECT_EQ(view, c.view) << "from " << c.previous.left << "+" << c.previous.shown << ", "
                                << c.columns << " columns, cursor on column " << c.cursorColumn;
    }
}

TEST(ColumnView, AlwaysShowsTheCursorWithAtLeastHalfTheWidthBeforeIt) {
    for (int cursor = 1; cursor <= Screen::kWidth; ++cursor) {
        const Screen screen = cursorAt(cursor);
        for (int columns = 1; columns < Screen::kWidth; ++columns) {
            for (int left = 0; left <= Screen::kWidth; ++left) {
                const ColumnView view = columnView(screen, columns, ColumnView{left, 20});
                const int t = view.terminalColumn(cursor);
                ASSERT_TRUE(view.shown == columns && view.left >= 0 &&
                            view.left + columns <= Screen::kWidth && t >= 1 &&
                            t - 1 >= std::min(cursor - 1, columns / 2))
                    << columns << " columns, cursor on column " << cursor << ", from " << left
                    << ": " << view.left << "+" << view.shown;
            }
        }
    }
}

}  // namespace
}  // namespace quorb
