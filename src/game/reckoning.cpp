/*
 * Closes a finished quest: it settles the ending, prints it with the score, and reports the god's
 * tithe. showReckoning has closeQuest apply the cut at death before anything reads the score, so
 * the score line and the tithe both start from the reduced value. It is meant to run once per
 * quest, since each run after a death cuts the stored score again, from 100 to 89 and then to 80.
 */
#include "game/reckoning.h"

#include <cmath>
#include <string>

#include "console/output.h"
#include "console/prompts.h"
#include "console/status.h"
#include "state/game.h"

namespace quorb {

namespace {
constexpr float kDeathShare = 0.9F;
constexpr float kTitheShare = 0.1F;

// The score times a single-precision share, rounded down.
std::int32_t shareOf(std::int32_t score, float share) {
    // Both factors are widened to double first, so large scores keep their digits: 123456789 times
    // the float 0.9 gives 111111107.
    return static_cast<std::int32_t>(
        std::floor(static_cast<double>(score) * static_cast<double>(share)));
}

void printLine(Console& console, std::string_view text) { printText(console, text, Line::end); }

// Says how the quest ended and applies the cut at death; the words for the score line.
std::string_view closeQuest(Game& game, Ending ending) {
    Devotee& devotee = game.devotee;
    Console& console = game.console;
    switch (ending) {
        case Ending::offered:
            // The offering and the victory were shown during the last turn.
            return "sacrificing the Amulet";
        case Ending::quit:
            // Each & takes the next argument and _! prints as a plain !, so this reads "What
            // the?!? Your chosen one just quit her quest!".
            printTemplate(console, "What the?_!? Your chosen one just quit & quest_!",
                          {devotee.pronounPossessive});
            printLine(console, "All the other gods laugh at you.");
            return "quitting";
        case Ending::died:
        case Ending::left:  // endingOf never gives these two
        case Ending::interrupted:
            break;
    }
    devotee.score = scoreAtDeath(devotee.score);
    printLine(console, "Argh! Your chosen one just died!");
    printLine(console, "All the other gods laugh at you.");
    return "dying";
}
}  // namespace

Ending endingOf(const Devotee& devotee) {
    // The order matters: an offering outranks quitting, and both outrank death. Whatever is left
    // counts as dead without a look at the hit points, so call this only once the Devotee is no
    // longer active.
    if (devotee.amuletOffered) {
        return Ending::offered;
    }
    return devotee.quit ? Ending::quit : Ending::died;
}

std::int32_t scoreAtDeath(std::int32_t score) { return shareOf(score, kDeathShare); }

std::int32_t titheOf(std::int32_t score, Ending ending) {
    return ending == Ending::quit || !isReckoned(ending) ? 0 : shareOf(score, kTitheShare);
}

std::int16_t deepestLevel(const Game& game) {
    // A level left behind holds at least one turn, since moving happens during a turn.
    for (auto level = static_cast<std::int16_t>(game.levelTurns.size() - 1);
         level > game.devotee.dungeonLevel; --level) {
        if (game.levelTurns[static_cast<std::size_t>(level)] != 0) {
            return level;
        }
    }
    return game.devotee.dungeonLevel;
}

void showReckoning(Game& game) {
    const Ending ending = endingOf(game.devotee);
    const std::string_view endingText = closeQuest(game, ending);
    const Devotee& devotee = game.devotee;
    Console& console = game.console;
    printLine(console, "");
    drawStatus(game);
    morePause(console, 0);
    // The first of these ends the row that the pause used; the second leaves an empty row before
    // the score.
    printLine(console, "");
    printLine(console, "");
    const std::string_view plural = devotee.score == 1 ? "" : "s";
    printText(console, "Your chosen one scored");
    printInteger(console, devotee.score);
    // printInteger already leaves a blank after the number, so the line shows two, as in "89
    // points".
    std::string tail = " point";
    tail += plural;
    tail += " before ";
    tail += endingText;
    tail += '.';
    printLine(console, tail);
    if (ending == Ending::quit) {
        printTemplate(console, "Because & quit, you get none of that.", {devotee.pronounSubject});
    } else {
        printText(console, "Your tithe of that is");
        // As a float, a large tithe prints in exponent form: 11111110 appears as 1.111111e+07.
        printReal(console, static_cast<float>(titheOf(devotee.score, ending)));
        printLine(console, " points.");
    }
}

}  // namespace quorb
