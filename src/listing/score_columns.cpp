#include "listing/score_columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "state/game.h"
#include "storage/utc_time.h"
#include "text/printable.h"

namespace quorb {

namespace {

// Cut to width, the cut shown by a final '.'.
std::string clipped(std::string_view text, std::size_t width) {
    if (text.size() <= width) {
        return std::string(text);
    }
    if (width < 2) {
        return std::string(text.substr(0, width));
    }
    return std::string(text.substr(0, width - 1)) + ".";
}

// A count no game reaches (a damaged or hostile line) is shown as '?', so that it takes no
// room from the names.
std::string countText(std::int32_t count, std::int32_t most) {
    return count >= 0 && count <= most ? std::to_string(count) : std::string("?");
}

struct Column {
    std::string header;
    bool right = false;  // numbers line up on their last digit
    std::size_t width = 0;
    std::vector<std::string> cells;

    void fit() {
        width = header.size();
        for (const std::string& cell : cells) {
            width = std::max(width, cell.size());
        }
    }
};

enum ColumnIndex : std::size_t {
    kRank,
    kMark,
    kUser,
    kTithe,
    kScore,
    kEnding,
    kName,
    kTurns,
    kLevel,
    kSeed,
    kDate,
    kColumns
};

// A row to list: the entry stays where the caller keeps it.
struct Row {
    std::size_t rank = 0;
    const ScoreEntry* entry = nullptr;
};

// The columns of a listing with a cell a row, and what the names are made of, to cut them.
struct Table {
    std::array<Column, kColumns> columns = {{
        {"Rank", true, 0, {}},
        {"", false, 0, {}},
        {"User", false, 0, {}},
        {"Tithe", true, 0, {}},
        {"Score", true, 0, {}},
        {"Ending", false, 0, {}},
        {"God, profession", false, 0, {}},
        {"Turns", true, 0, {}},
        {"Lvl", true, 0, {}},
        {"Seed", true, 0, {}},
        {"Date", false, 0, {}},
    }};
    std::array<bool, kColumns> shown{};
    std::vector<std::string> gods;
    std::vector<std::string> professions;
};

void addRow(Table& table, const Row& row, bool marked) {
    const ScoreEntry& entry = *row.entry;
    auto& columns = table.columns;
    columns[kRank].cells.push_back(std::to_string(row.rank));
    columns[kMark].cells.push_back(scoreMark(entry) + (marked ? "*" : ""));
    columns[kUser].cells.push_back(clipped(printable(entry.user), kUserWidth));
    columns[kTithe].cells.push_back(std::to_string(entry.tithe));
    columns[kScore].cells.push_back(std::to_string(entry.score));
    columns[kEnding].cells.emplace_back(endingName(entry.ending));
    // The table is a file anyone may have written: nothing of it reaches the terminal raw.
    table.gods.push_back(printable(entry.god));
    table.professions.push_back(printable(entry.profession));
    columns[kName].cells.push_back(
        godAndProfession(table.gods.back(), table.professions.back(), std::string_view::npos));
    columns[kTurns].cells.push_back(
        countText(entry.turns, std::numeric_limits<std::int16_t>::max()));
    columns[kLevel].cells.push_back(countText(entry.deepest, kDeepestLevel));
    columns[kSeed].cells.push_back(std::to_string(entry.seed));
    columns[kDate].cells.push_back(utcDay(entry.ended));
}

// What the columns but the names take of a line, one blank between every two shown.
std::size_t widthBesideNames(Table& table) {
    std::size_t taken = 0;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < kColumns; ++i) {
        if (!table.shown[i]) {
            continue;
        }
        table.columns[i].fit();
        ++shown;
        if (i != kName) {
            taken += table.columns[i].width;
        }
    }
    return taken + shown - 1;
}

// The names as wide as they are, or as what the other columns leave; the dates without
// their year when the names would be cut with it.
void fitColumns(Table& table, const ListShape& shape) {
    table.shown.fill(true);
    table.columns[kMark].fit();
    table.shown[kMark] = shape.marks && table.columns[kMark].width > 0;
    table.shown[kUser] = shape.users;
    std::size_t taken = widthBesideNames(table);
    Column& names = table.columns[kName];
    if (names.width + taken > kListWidth) {
        for (std::string& day : table.columns[kDate].cells) {
            if (day.size() == 10) {
                day = day.substr(5);  // 2026-12-24 as 12-24; "?" stays
            }
        }
        taken = widthBesideNames(table);
    }
    const std::size_t left = taken < kListWidth ? kListWidth - taken : 0;
    if (names.width > left) {
        names.width = std::max<std::size_t>(left, 1);
        for (std::size_t row = 0; row < names.cells.size(); ++row) {
            names.cells[row] =
                godAndProfession(table.gods[row], table.professions[row], names.width);
        }
        names.header = clipped(names.header, names.width);
    }
}

void appendCell(std::string& line, const Column& column, std::string_view cell, bool last) {
    const std::string_view shown = cell.substr(0, column.width);
    const std::string padding(column.width - shown.size(), ' ');
    if (column.right) {
        line += padding;
        line += shown;
    } else {
        line += shown;
        if (!last) {
            line += padding;
        }
    }
    line += last ? "\n" : " ";
}

// Line 0 is the header, line n the n-th row.
void appendLine(std::string& text, const Table& table, std::size_t line) {
    for (std::size_t i = 0; i < kColumns; ++i) {
        if (table.shown[i]) {
            const Column& column = table.columns[i];
            appendCell(text, column, line == 0 ? column.header : column.cells[line - 1],
                       i == kDate);
        }
    }
}

std::string formatRows(const std::vector<Row>& rows, const ListShape& shape, std::size_t marked) {
    Table table;
    for (const Row& row : rows) {
        addRow(table, row, row.rank == marked);
    }
    fitColumns(table, shape);
    std::string text;
    appendLine(text, table, 0);
    const std::string indent(table.columns[kRank].width + 1, ' ');
    for (std::size_t line = 1; line <= rows.size(); ++line) {
        appendLine(text, table, line);
        if (shape.recordings) {
            const std::string& recording = rows[line - 1].entry->recording;
            text += indent + (recording.empty() ? "no recording" : printable(recording)) + "\n";
        }
    }
    return text;
}

}  // namespace

std::string scoreMark(const ScoreEntry& entry) {
    return std::string(entry.seedGiven ? "S" : "") + (entry.debug ? "D" : "");
}

std::string godAndProfession(std::string_view god, std::string_view profession, std::size_t width) {
    if (profession.empty()) {
        return clipped(god, width);
    }
    if (god.empty()) {
        return clipped(profession, width);
    }
    constexpr std::string_view comma = ", ";
    // Three letters and the '.' say which profession; fewer would not.
    constexpr std::size_t shortest = 4;
    if (god.size() + comma.size() + std::min(profession.size(), shortest) > width) {
        return clipped(god, width);
    }
    return std::string(god) + std::string(comma) +
           clipped(profession, width - god.size() - comma.size());
}

std::string formatScoreRows(const std::vector<RankedScore>& rows, const ListShape& shape,
                            std::size_t marked) {
    std::vector<Row> listed;
    listed.reserve(rows.size());
    for (const RankedScore& row : rows) {
        listed.push_back({row.rank, &row.entry});
    }
    return formatRows(listed, shape, marked);
}

std::string formatScoreList(const std::vector<ScoreEntry>& ranked, std::size_t count,
                            const ListShape& shape) {
    std::vector<Row> listed;
    listed.reserve(std::min(count, ranked.size()));
    for (std::size_t row = 0; row < ranked.size() && row < count; ++row) {
        listed.push_back({row + 1, &ranked[row]});
    }
    return formatRows(listed, shape, 0);
}

}  // namespace quorb
