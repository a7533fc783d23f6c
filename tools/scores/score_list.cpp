/*
 * Lays out a ranked list of games as fixed-width text. formatScoreList turns each game into one
 * string per column, measures the columns, gives the names whatever kListWidth leaves, and only
 * then writes the lines, since no width is known until the last listed game is in. The order is
 * the caller's: ranks are plain positions, and nothing here sorts or filters. emptyListNote
 * supplies the sentence for a list that came out empty.
 */
#include "scores/score_list.h"

#include <algorithm>
#include <array>

#include "storage/utc_time.h"
#include "text/printable.h"

namespace quorb {

namespace {

// Cut to width, the cut shown by a final '.'.
std::string clipped(std::string_view text, std::size_t width) {
    if (text.size() <= width) {
        return std::string(text);
    }
    // A single character has no room for a letter and the '.', so width 1 turns "Tyr" into "T"
    // while width 2 gives "T.".
    if (width < 2) {
        return std::string(text.substr(0, width));
    }
    return std::string(text.substr(0, width - 1)) + ".";
}

struct Column {
    std::string header;
    bool right = false;  // numbers line up on their last digit
    // Set by fit(); the names column may be narrowed afterwards.
    std::size_t width = 0;
    std::vector<std::string> cells;

    void fit() {
        width = header.size();
        for (const std::string& cell : cells) {
            width = std::max(width, cell.size());
        }
    }
};

void appendCell(std::string& line, const Column& column, std::string_view cell, bool last) {
    // The cut keeps shown no longer than the column, so the unsigned subtraction below cannot
    // wrap.
    const std::string_view shown = cell.substr(0, column.width);
    const std::string padding(column.width - shown.size(), ' ');
    if (column.right) {
        line += padding;
        line += shown;
    } else {
        line += shown;
        // Padding here would only leave blanks at the end of the line.
        if (!last) {
            line += padding;
        }
    }
    line += last ? "\n" : " ";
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
    // "Quetzalcoatl, Archaeologist" needs at least 12 + 2 + 4 = 18: width 18 gives "Quetzalcoatl,
    // Arc.", width 17 the god alone. A profession shorter than four letters counts at its own
    // length. Getting past this test also keeps the subtraction below from wrapping.
    if (god.size() + comma.size() + std::min(profession.size(), shortest) > width) {
        return clipped(god, width);
    }
    return std::string(god) + std::string(comma) +
           clipped(profession, width - god.size() - comma.size());
}

std::string formatScoreList(const std::vector<ScoreEntry>& ranked, std::size_t count, bool marks) {
    const std::size_t rows = std::min(count, ranked.size());
    // The order must match the initializers below; it is also the printed order from left to
    // right.
    enum { kRank, kMark, kTithe, kScore, kEnding, kName, kTurns, kLevel, kDate, kColumns };
    std::array<Column, kColumns> columns = {{
        {"Rank", true, 0, {}},
        {"", false, 0, {}},
        {"Tithe", true, 0, {}},
        {"Score", true, 0, {}},
        {"Ending", false, 0, {}},
        {"God, profession", false, 0, {}},
        {"Turns", true, 0, {}},
        {"Lvl", true, 0, {}},
        {"Date", false, 0, {}},
    }};
    // Kept apart from the joined cells, because a narrower names column is built again from the
    // two parts.
    std::vector<std::string> gods;
    std::vector<std::string> professions;
    for (std::size_t row = 0; row < rows; ++row) {
        const ScoreEntry& entry = ranked[row];
        columns[kRank].cells.push_back(std::to_string(row + 1));
        columns[kMark].cells.push_back(scoreMark(entry));
        columns[kTithe].cells.push_back(std::to_string(entry.tithe));
        columns[kScore].cells.push_back(std::to_string(entry.score));
        columns[kEnding].cells.emplace_back(endingName(entry.ending));
        gods.push_back(printable(entry.god));
        professions.push_back(printable(entry.profession));
        columns[kName].cells.push_back(
            godAndProfession(gods.back(), professions.back(), std::string_view::npos));
        columns[kTurns].cells.push_back(std::to_string(entry.turns));
        columns[kLevel].cells.push_back(std::to_string(entry.deepest));
        columns[kDate].cells.push_back(utcDay(entry.ended));
    }

    // Every column but the names is as wide as its widest cell; the names take what is left.
    std::size_t taken = 0;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < kColumns; ++i) {
        // The writing loop must skip the same column, or taken would not match the printed line.
        if (i == kMark && !marks) {
            continue;
        }
        columns[i].fit();
        ++shown;
        if (i != kName) {
            taken += columns[i].width;
        }
    }
    taken += shown - 1;  // one space between columns
    Column& names = columns[kName];
    // For example, widths 4, 5, 6, 7, 5, 3 and 10 make 40, seven spaces make 47, and the names may
    // take 33.
    const std::size_t left = taken < kListWidth ? kListWidth - taken : 0;
    if (names.width > left) {
        names.width = std::max<std::size_t>(left, 1);
        for (std::size_t row = 0; row < rows; ++row) {
            names.cells[row] = godAndProfession(gods[row], professions[row], names.width);
        }
        names.header = clipped(names.header, names.width);
    }

    std::string text;
    // Row 0 is the header, so the cells of a game are found at row - 1.
    for (std::size_t row = 0; row <= rows; ++row) {
        for (std::size_t i = 0; i < kColumns; ++i) {
            if (i == kMark && !marks) {
                continue;
            }
            const Column& column = columns[i];
            appendCell(text, column, row == 0 ? column.header : column.cells[row - 1], i == kDate);
        }
    }
    return text;
}

// Call it only when the list came out empty: it does not check the table for ordinary games.
std::string emptyListNote(const ScoreTable& table, bool all) {
    if (!table.exists) {
        return "No scores yet: no game has reached its final reckoning.\n";
    }
    const auto apart = static_cast<std::size_t>(
        std::count_if(table.entries.begin(), table.entries.end(),
                      [](const ScoreEntry& entry) { return !isOrdinary(entry); }));
    if (all || apart == 0) {
        return "No scores yet: the table holds no game.\n";
    }
    return "No scores yet but " + std::to_string(apart) + (apart == 1 ? " game" : " games") +
           " of a given seed or in debug mode, which --all lists.\n";
}

}  // namespace quorb
