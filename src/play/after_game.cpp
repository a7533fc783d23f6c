/*
 * Turns a finished game's standing into the lines printed below the last screen. afterGameLines
 * picks one of three openings (the machine's table, the player's own, or not scored), then adds
 * the seed and, if there is one, the replay command. The score rows come from formatScoreRows as
 * one text, which addLines splits so that the caller gets one string a line.
 */
#include "play/after_game.h"

#include "listing/score_columns.h"

namespace quorb {

namespace {

// Only 1 is singular; 0 takes "points".
std::string pointsText(std::int32_t points) {
    return std::to_string(points) + (points == 1 ? " point" : " points");
}

// One sentence whose words agree with the count: no "best of 1", no "1 games".
std::string standingLine(const ScoreStanding& standing) {
    const std::string tithe = pointsText(standing.entry.tithe);
    if (standing.games <= 1) {
        return std::string("This was your 1st ") +
               (standing.ordinary ? "game on the score list" : "seeded or debug game") +
               ": a tithe of " + tithe + ".";
    }
    // Rank 1 is plain "best", since "1st best" would read badly.
    const std::string place = standing.rank == 1 ? "best" : ordinal(standing.rank) + " best";
    return "Your tithe of " + tithe + " is your " + place + " of " +
           std::to_string(standing.games) + (standing.ordinary ? "" : " seeded or debug games") +
           ".";
}

// With the machine's table: "Your tithe of 213 points is 3rd on this machine, your 1st."
std::string sharedStandingLine(const ScoreStanding& shared, const ScoreStanding* own) {
    std::string line = "Your tithe of " + pointsText(shared.entry.tithe) + " is " +
                       ordinal(shared.rank) + " on this machine";
    // Null when the player's own table gave no standing; the sentence then ends with the machine's
    // rank.
    if (own != nullptr) {
        line += ", your " + ordinal(own->rank);
    }
    return line + (shared.ordinary ? "." : " (seeded or debug).");
}

// Text after the last newline would be dropped, so the text must end in one, as formatScoreRows
// sees to.
void addLines(std::vector<std::string>& lines, const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> afterGameLines(const KeptGame& kept, const ReplayProgram& replay) {
    std::vector<std::string> lines;
    // The machine's standing comes first: when both are set, the player's own gives only its rank
    // to the sentence and its rows are not listed.
    if (kept.shared) {
        const ScoreStanding& shared = *kept.shared;
        lines.push_back(sharedStandingLine(shared, kept.standing ? &*kept.standing : nullptr));
        addLines(lines, formatScoreRows(shared.around, {true, false, true}, shared.rank));
    } else if (kept.standing) {
        const ScoreStanding& standing = *kept.standing;
        lines.push_back(standingLine(standing));
        addLines(lines, formatScoreRows(standing.around, {true, false}, standing.rank));
    } else {
        lines.emplace_back("This game was not scored.");
    }
    lines.push_back(seedLine(kept.seed));
    if (const std::optional<std::string> command = replayCommand(kept, replay)) {
        lines.push_back("Watch it again: " + *command);
    }
    return lines;
}

std::string seedLine(std::uint32_t seed) {
    return "This game's seed was " + std::to_string(seed) + ".";
}

std::string ordinal(std::size_t number) {
    const std::size_t lastTwo = number % 100;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred: 112 leaves 12 and gives "112th", while 21 goes on
    // to its last digit and gives "21st".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (number % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(number) + suffix;
}

}  // namespace quorb
