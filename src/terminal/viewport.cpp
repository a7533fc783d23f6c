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
    const int bottom = std::clamp(lastWritten, cursor, cursor + body - 1);
    return Viewport{pinned, bottom - body + 1, rows};
}

}  // namespace quorb
