#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "storage/score_table.h"

namespace quorb {

/// The widest row a listing ever prints.
inline constexpr std::size_t kListWidth = 80;

/// "S" for a game of a given seed, "D" for a debug game, "SD" for both, "" for an ordinary one.
std::string scoreMark(const ScoreEntry& entry);

/// "God, Profession" in at most width characters: when it is too long, the profession is cut
/// to what fits and ends in '.', down to three letters; below that the god's name alone, cut
/// the same way.
std::string godAndProfession(std::string_view god, std::string_view profession, std::size_t width);

/// A game and its rank among those it was ranked with.
struct RankedScore {
    std::size_t rank = 0;  ///< from 1
    ScoreEntry entry;
    bool operator==(const RankedScore& other) const = default;
};

/// What a listing shows besides the columns every listing has.
struct ListShape {
    /// The column of scoreMark after the rank, and '*' there for the marked game; left out
    /// when no row has a mark.
    bool marks = false;
    /// Below each row, the recording's name (or path) whole, or "no recording".
    bool recordings = false;
    /// The User column after the mark: each game's player, as the machine's table names them,
    /// cut to kUserWidth.
    bool users = false;
};

/// The widest a User cell gets; a longer name is cut, the cut shown by a final '.'.
inline constexpr std::size_t kUserWidth = 8;

/// A header row and a row a game (Rank, the mark, User, Tithe, Score, Ending, God, profession,
/// Turns, Lvl, Seed, Date), each within kListWidth columns: the names take what the other
/// columns leave, and the dates lose their year when the names would not fit whole with it.
/// The game of rank `marked` (0: none) gets '*' in the mark column. Text from the file that a
/// terminal would act on is shown as '?', and so are turns and levels that no game reaches.
std::string formatScoreRows(const std::vector<RankedScore>& rows, const ListShape& shape,
                            std::size_t marked = 0);

/// formatScoreRows of the first count of ranked (best first), ranked from 1.
std::string formatScoreList(const std::vector<ScoreEntry>& ranked, std::size_t count,
                            const ListShape& shape);

}  // namespace quorb
