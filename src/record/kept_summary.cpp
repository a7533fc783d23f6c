/*
 * Turns the summary of an ended game into the two records kept of it: the outcome that closes its
 * recording and its line in the score table.
 */
#include "record/kept_summary.h"

#include <utility>

#include "storage/version.h"

namespace quorb {

Outcome outcomeOf(const GameSummary& summary) {
    // The values are matched by position, so their order must follow the fields of Outcome.
    return Outcome{summary.ending, summary.score, summary.tithe, summary.turns, summary.deepest};
}

ScoreEntry scoreEntryOf(const GameSummary& summary, std::uint32_t seed, bool seedGiven,
                        std::string ended, std::string recording) {
    ScoreEntry entry;
    entry.version = std::string(programVersion());
    entry.ended = std::move(ended);
    entry.tithe = summary.tithe;
    entry.score = summary.score;
    entry.ending = summary.ending;
    entry.turns = summary.turns;
    entry.deepest = summary.deepest;
    entry.god = summary.god;
    entry.alignment = summary.alignmentName;
    entry.profession = std::string(summary.profession);
    entry.race = summary.raceName;
    entry.gender = std::string(summary.genderWord);
    entry.devoteeProfession = summary.devoteeProfession;
    entry.rank = summary.rankTitle;
    entry.seed = seed;
    entry.seedGiven = seedGiven;
    // Needed for ranking: a debug game is ranked with the seeded ones even if its seed was not
    // given.
    entry.debug = summary.debug;
    entry.recording = std::move(recording);
    return entry;
}

}  // namespace quorb
