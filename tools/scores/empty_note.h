#pragma once

#include <string>

#include "storage/score_table.h"

namespace quorb {

/// What the listing says when it has no row: no table yet, an empty one, or only seeded and
/// debug games, which all would show.
std::string emptyListNote(const ScoreTable& table, bool all);

}  // namespace quorb
