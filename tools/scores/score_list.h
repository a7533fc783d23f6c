#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "storage/score_table.h"

namespace quorb {

/// The widest line the listing ever prints.
inline constexpr std::size_t kListWidth = 80;

/// "S" for a game of a given seed, "D" for a debug game, "SD" for both, "" for an ordinary one.
std::string scoreMark(const ScoreEntry& entry);

/// "God, Profession" in at most width characters: when it is too long, the profession is cut
/// to what fits and ends in '.', down to three letters; below that the god's name alone, cut
/// the same way.
std::string godAndProfession(std::string_view god, std::string_view profession, std::size_t width);

/// The header row and the first count of ranked (best first), ranked from 1, one line a game
/// within kListWidth columns; with marks, a column of scoreMark after the rank. Text from the
/// file that a terminal would act on is shown as '?'.
std::string formatScoreList(const std::vector<ScoreEntry>& ranked, std::size_t count, bool marks);

/// What the listing says when it has no row: no table yet, an empty one, or only seeded and
/// debug games, which all would show.
std::string emptyListNote(const ScoreTable& table, bool all);

}  // namespace quorb
