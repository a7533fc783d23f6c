#pragma once

namespace quorb {

class Screen;

/// Which rows of the screen model a terminal shows. Terminal row t (from 1) shows model row
/// t while t <= pinned, then model row top + (t - pinned - 1), for `shown` rows in all.
struct Viewport {
    int pinned = 0;
    int top = 1;
    int shown = 0;

    /// The model row shown on terminal row t, 1 <= t <= shown.
    int modelRow(int t) const { return t <= pinned ? t : top + (t - pinned - 1); }
    /// The terminal row showing model row r, or 0 when it is not shown.
    int terminalRow(int r) const;

    bool operator==(const Viewport&) const = default;
};

/// The view of screen on a terminal of `rows` rows: the model from its top while that shows
/// the cursor (all of it when it fits); otherwise the screen's status rows (if it holds
/// them, and there is room for them and two more rows) kept at the top, and below them the
/// rows that hold the cursor, reaching down to the last written row where that still
/// shows the cursor.
Viewport viewport(const Screen& screen, int rows);

}  // namespace quorb
