/*
 * Builds the status block in the top three rows of the game's console from the god's and the
 * Devotee's fields. drawStatus notes the cursor, paints the rows from top to bottom, puts the
 * cursor back and then marks the rows on the screen. The downward order matters, because a later
 * row paints over text that ran on from the one above.
 */
#include "console/status.h"

#include <string>

#include "console/console.h"
#include "console/output.h"
#include "state/game.h"
#include "state/patience.h"

namespace quorb {

namespace {
constexpr int kDeityRow = 1;
constexpr int kDevoteeRow = 2;
constexpr int kRuleRow = 3;
// 79, not 80: a full row would move the cursor on to the next one.
constexpr std::size_t kRowSpan = 79;

// Clears columns 1 to 79 and leaves the cursor at column 1, ready for the row's text.
void blankRow(Console& console, int row) {
    moveCursor(console, row, 1);
    printText(console, std::string(kRowSpan, ' '));
    moveCursor(console, row, 1);
}
}  // namespace

std::string_view moodFace(Mood mood) {
    switch (mood) {
        case Mood::angry:
            return ":(";
        case Mood::impatient:
            return ":|";
        case Mood::content:
            break;
    }
    return ":)";
}

void drawStatus(Game& game) {
    Console& console = game.console;
    if (console.discarding_) {
        return;
    }
    const Deity& deity = game.deity;
    const Devotee& devotee = game.devotee;
    const std::string_view face = moodFace(prayerMood(game, kOrdinaryKind));
    // Taken before the first blankRow, which moves the cursor.
    const int row = cursorRow(console);
    const int column = cursorColumn(console);

    blankRow(console, kDeityRow);
    std::string text = "Deity:   ";
    text += deity.name + ' ' + deity.alignmentName + ' ';
    text += face;
    text += " sac:" + numberText(deity.sacrifices) + " ans:" + numberText(deity.answered);
    text += " ign:" + numberText(deity.ignored) + " pun:" + numberText(deity.punished);
    text += " minions:" + numberText(devotee.minionsActive);
    text += '(' + numberText(deity.minionsSent) + ')';
    printText(console, text);

    blankRow(console, kDevoteeRow);
    text = "Devotee: ";
    text += devotee.raceName + ' ' + devotee.roleName + ' ' + devotee.rankTitle;
    text += " Dlvl:" + numberText(devotee.dungeonLevel) + " HP:" + numberText(devotee.hitPoints);
    text += '(' + numberText(devotee.maxHitPoints) + ") T:" + numberText(devotee.turn);
    printText(console, text);

    // The dashes span the 79 columns blankRow would clear, so no blanking comes first.
    moveCursor(console, kRuleRow, 1);
    printText(console, std::string(kRowSpan, '-'));
    moveCursor(console, row, column);
    // Set after all printing, since a scroll would reset the mark to 0.
    console.screen_.markStatusRows(kRuleRow);
}

}  // namespace quorb
