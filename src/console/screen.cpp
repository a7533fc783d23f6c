/*
 * Keeps a grid of rows, each 80 cells wide, and a cursor counted from 1. Text enters through write
 * and put; put hands over to endLine at a line feed or after the last column, and endLine calls
 * scroll only on the bottom row. Cursor moves are clamped, so put can index the grid unchecked.
 */
#include "console/screen.h"

#include <algorithm>

namespace quorb {

// rows_ is sized from the already raised height_, so height_ must stay declared before it.
Screen::Screen(int height)
    : height_(std::max(height, kMinimumHeight)),
      rows_(static_cast<std::size_t>(height_), std::string(kWidth, ' ')) {}

void Screen::put(char c) {
    if (c == '\n') {
        endLine();
        return;
    }
    rows_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = c;
    if (column_ < kWidth) {
        ++column_;
    } else {
        endLine();
    }
}

void Screen::write(std::string_view text) {
    for (const char c : text) {
        put(c);
    }
}

void Screen::endLine() {
    column_ = 1;
    if (row_ < height_) {
        ++row_;
    } else {
        scroll();
    }
}

void Screen::scroll() {
    std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
    rows_.back().assign(kWidth, ' ');
    // A scroll drops the mark whole, even if some marked rows are still visible.
    statusRows_ = 0;
}

void Screen::clear() {
    for (auto& r : rows_) {
        r.assign(kWidth, ' ');
    }
    row_ = 1;
    column_ = 1;
    statusRows_ = 0;
}

void Screen::markStatusRows(int rows) { statusRows_ = std::clamp(rows, 0, height_); }

void Screen::setRow(int r, std::string_view text) {
    std::string& cells = rows_[static_cast<std::size_t>(std::clamp(r, 1, height_) - 1)];
    cells.assign(text.substr(0, kWidth));
    cells.resize(kWidth, ' ');
}

void Screen::moveTo(int row, int column) {
    row_ = std::clamp(row, 1, height_);
    column_ = std::clamp(column, 1, kWidth);
}

std::string Screen::trimmedRow(int r) const {
    const std::string& cells = row(r);
    const auto end = cells.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : cells.substr(0, end + 1);
}

std::string Screen::text() const {
    int last = height_;
    // Only trailing empty rows go; an empty row between two filled ones stays as an empty line.
    while (last > 0 && trimmedRow(last).empty()) {
        --last;
    }
    std::string result;
    for (int r = 1; r <= last; ++r) {
        result += trimmedRow(r);
        if (r < last) {
            result += '\n';
        }
    }
    return result;
}

}  // namespace quorb
