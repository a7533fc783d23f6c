#include "play/after_game.h"

#include <algorithm>

#include "text/printable.h"

namespace quorb {

namespace {
std::string pointsText(std::int32_t points) {
    return std::to_string(points) + (points == 1 ? " point" : " points");
}

void addStanding(std::vector<std::string>& lines, const ScoreStanding& standing) {
    const std::string games = standing.ordinary ? "" : " seeded or debug games";
    lines.push_back("Your tithe of " + pointsText(standing.entry.tithe) + " is your " +
                    ordinal(standing.rank) + " best of " + std::to_string(standing.games) + games +
                    ".");
    if (standing.rank == 1) {
        lines.emplace_back("That is your best so far.");
    } else {
        const ScoreEntry& best = standing.best;
        // The table is a file anyone may have written: nothing of it reaches the terminal raw.
        lines.push_back("Your best so far: " + pointsText(best.tithe) + " (" + printable(best.god) +
                        ", " + printable(best.ended.substr(0, 10)) + ").");
    }
}
}  // namespace

std::vector<std::string> afterGameLines(const KeptGame& kept) {
    std::vector<std::string> lines;
    if (kept.standing) {
        addStanding(lines, *kept.standing);
    }
    lines.push_back("This game's seed was " + std::to_string(kept.seed) + ".");
    if (kept.recording) {
        lines.push_back("Watch it again: quorb-replay " + shellQuoted(kept.recording->string()));
    }
    return lines;
}

std::string ordinal(std::size_t number) {
    const std::size_t lastTwo = number % 100;
    const char* suffix = "th";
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

std::string shellQuoted(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '/' || c == '.' || c == '-' || c == '_' || c == ':' || c == '+';
    });
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace quorb
