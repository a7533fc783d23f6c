/*
 * Picks the sentence for a score listing without rows, from whether the table exists and how many
 * of its games are not ordinary.
 */
#include "scores/empty_note.h"

#include <algorithm>
#include <cstddef>

namespace quorb {

std::string emptyListNote(const ScoreTable& table, bool all) {
    if (!table.exists) {
        return "No scores yet: no game has reached its final reckoning.\n";
    }
    const auto apart = static_cast<std::size_t>(
        std::count_if(table.entries.begin(), table.entries.end(),
                      [](const ScoreEntry& entry) { return !isOrdinary(entry); }));
    // With all set no game is held back, so the count would explain nothing.
    if (all || apart == 0) {
        return "No scores yet: the table holds no game.\n";
    }
    return "No scores yet but " + std::to_string(apart) + (apart == 1 ? " game" : " games") +
           " of a given seed or in debug mode, which --all lists.\n";
}

}  // namespace quorb
