#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorb {

/// An 80-column text screen with a cursor: the truth about what the player sees.
/// Rows and columns count from 1. Writing into column 80 moves the cursor to the next row
/// at once; moving below the bottom row scrolls every row up by one.
class Screen {
  public:
    static constexpr int kWidth = 80;
    static constexpr int kDefaultHeight = 25;
    static constexpr int kMinimumHeight = 4;

    /// heights below kMinimumHeight are raised to it
    explicit Screen(int height = kDefaultHeight);

    int height() const { return height_; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }

    /// Writes one character; '\n' ends the line. Other characters are stored as given.
    void put(char c);
    void write(std::string_view text);
    /// Moves the cursor to column 1 of the next row, scrolling on the bottom row.
    void endLine();
    void clear();
    /// Out-of-range positions are clamped to the screen.
    void moveTo(int row, int column);
    /// Rows 1 to rows (clamped to the screen) now hold the status, to be kept in sight on
    /// a terminal too short for the whole screen, until a scroll or a clear moves them away.
    void markStatusRows(int rows);
    /// How many rows from the top hold the status; 0 when none do.
    int statusRows() const { return statusRows_; }
    /// Row r (clamped to the screen) now holds text, cut or padded with blanks to 80
    /// columns; the cursor stays where it is, and nothing scrolls.
    void setRow(int r, std::string_view text);

    /// Row r (1..height), all 80 cells.
    const std::string& row(int r) const { return rows_[static_cast<std::size_t>(r - 1)]; }
    /// Row r without its trailing blanks.
    std::string trimmedRow(int r) const;
    /// The rows without trailing blanks, joined by '\n', trailing empty rows dropped.
    std::string text() const;

    bool operator==(const Screen& other) const = default;

  private:
    void scroll();

    int height_;
    int row_ = 1;
    int column_ = 1;
    int statusRows_ = 0;
    std::vector<std::string> rows_;
};

}  // namespace quorb
