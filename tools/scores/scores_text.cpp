/*
 * Puts together what quorb-scores prints: a first line when the player's own games stand in for
 * the machine's, then the rows or the reason there are none.
 */
#include "scores/scores_text.h"

#include <utility>
#include <vector>

#include "listing/score_columns.h"
#include "scores/empty_note.h"

namespace quorb {

std::string scoresText(ScoreTable table, const ScoresOptions& options, ListedTable listed) {
    std::string text = listed == ListedTable::ownForNoMachine
                           ? "No score table for this machine: these are your own games.\n"
                           : "";
    // Worked out first, because the next line moves the table away.
    const std::string none = emptyListNote(table, options.all);
    const std::vector<ScoreEntry> ranked = rankedScores(std::move(table), options.all);
    if (ranked.empty()) {
        return text + none;
    }
    const ListShape shape{options.all, options.recordings, listed == ListedTable::machine};
    return text + formatScoreList(ranked, options.count, shape);
}

}  // namespace quorb
