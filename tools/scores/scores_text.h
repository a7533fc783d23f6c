#pragma once

#include <cstdint>
#include <string>

#include "scores/scores_options.h"
#include "storage/score_table.h"

namespace quorb {

/// Which table a listing shows.
enum class ListedTable : std::uint8_t {
    machine,         ///< the machine's, every user's games, with a User column
    own,             ///< the player's own, as --mine asks
    ownForNoMachine  ///< the player's own, the machine having no table
};

/// What quorb-scores prints for a table it read: the rows asked for, or why there are none;
/// for ownForNoMachine, first a line that says whose games these are and why.
std::string scoresText(ScoreTable table, const ScoresOptions& options, ListedTable listed);

}  // namespace quorb
