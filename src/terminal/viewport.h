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

/// Which columns of the screen model a terminal shows: terminal column t (from 1) shows
/// model column left + t, for `shown` columns in all. Every row is cut alike, the status
/// rows too.
struct ColumnView {
    int left = 0;
    int shown = 0;

    /// The terminal column showing model column c, or 0 when it is not shown.
    int terminalColumn(int c) const { return c > left && c <= left + shown ? c - left : 0; }

    bool operator==(const ColumnView&) const = default;
};

/// The columns of screen a terminal `columns` wide shows, given those it showed at the last
/// present (`previous`, whatever width it had; ColumnView{} when there was none). All of
/// them from column 1 on a terminal at least as wide as the model; on a narrower one, the
/// columns from 1 while the cursor's column fits; otherwise the previous left edge again
/// while that keeps the window within the model and the cursor in its right half (at least
/// columns / 2 columns before it), so that the view stands still while the cursor moves
/// within that half; and otherwise the window that ends on the cursor's column, so that the text
/// before the cursor (a prompt and its keys) is in sight. The cursor is always in sight.
ColumnView columnView(const Screen& screen, int columns, ColumnView previous);

}  // namespace quorb
