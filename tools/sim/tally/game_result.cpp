/*
 * Turns the summary of a finished game into the flat record that the tallies add up, joining to it
 * the seed given by the caller.
 */
#include "sim/tally/game_result.h"

#include <stdexcept>

namespace quorb {

GameResult resultOf(const GameSummary& summary, std::uint32_t seed) {
    // Checked before anything is copied, so a game cut short throws with its seed in the message
    // and never yields a half-true result.
    if (!isReckoned(summary.ending)) {
        throw std::logic_error("a game of seed " + std::to_string(seed) +
                               " stopped before its reckoning");
    }
    GameResult result;
    result.ending = summary.ending;
    result.score = summary.score;
    result.tithe = summary.tithe;
    result.turns = summary.turns;
    result.deepestLevel = summary.deepest;
    result.answered = summary.answered;
    result.ignored = summary.ignored;
    result.punished = summary.punished;
    result.sacrificeWorth = summary.sacrificeWorth;
    result.role = summary.role;
    result.alignment = summary.alignment;
    result.seed = seed;
    result.devoteeRace = summary.devoteeRace;
    result.devoteeRole = summary.devoteeRole;
    result.devoteeGender = summary.devoteeGender;
    return result;
}

}  // namespace quorb
