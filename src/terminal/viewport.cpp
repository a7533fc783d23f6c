/*
 * Chooses which part of the screen model a smaller terminal shows, rows and columns separately,
 * each following the cursor. The row view depends on the screen and the row count alone; the
 * column view also takes the previous one, so that it moves less often.
 */
#include "terminal/viewport.h"

#include <algorithm>

#include "console/screen.h"

namespace quorb {

int Viewport::terminalRow(int r) const {
    if (r <= pinned) {
        return r <= shown ? r : 0;
    }
    const int t = pinned + 1 + (r - top);
    return r >= top && t <= shown ? t : 0;
}

Viewport viewport(const Screen& screen, int rows) {
    const int height = screen.height();
    rows = std::max(rows, 0);
    const int cursor = screen.cursorRow();
    if (cursor <= rows || rows == 0) {
        return Viewport{0, 1, std::min(rows, height)};
    }
    const int status = screen.statusRows();
    const int pinned = status > 0 && rows >= status + 2 ? status : 0;
    const int body = rows - pinned;
    int lastWritten = height;
    while (lastWritten > cursor && screen.trimmedRow(lastWritten).empty()) {
        --lastWritten;
    }
    // With 25 rows, 3 of them pinned, the cursor on row 30 and text down to row 40, body is 22,
    // bottom is 40 and top is 19.
    const int bottom = std::clamp(lastWritten, cursor, cursor + body - 1);
    // The cursor is below row `rows` here, so top is at least pinned + 2 and no model row shows
    // twice.
    return Viewport{pinned, bottom - body + 1, rows};
}

ColumnView columnView(const Screen& screen, int columns, ColumnView previous) {
    const int width = Screen::kWidth;
    columns = std::clamp(columns, 0, width);
    const int cursor = screen.cursorColumn();
    if (cursor <= columns || columns == 0) {
        return ColumnView{0, columns};
    }
    // Kept after a resize too: the left edge stays put and the right one moves, as the
    // window's did.
    const int left = previous.left;
    if (left >= 0 && left + columns <= width && cursor > left + columns / 2 &&
        cursor <= left + columns) {
        return ColumnView{left, columns};
    }
    return ColumnView{cursor - columns, columns};
}

}  // namespace quorb
