#include "terminal/viewport.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "support/screen_dump.h"

namespace quorb {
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

}  // namespace
}  // namespace quorb
