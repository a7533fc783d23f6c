/*
 * Prints the story texts of the quest and sets the two Devotee flags that belong to them,
 * hasAmulet and amuletOffered. Fixed tables go out line by line, while texts with names or
 * pronouns in them are wrapped at 70 columns. Offering the Amulet sets its flag, prints the
 * Devotee's words and runs straight on into the victory. The victory wraps its texts before
 * printing them, because their row counts decide whether the screen needs a pause in the middle.
 */
#include "adventure/story.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/console.h"
#include "console/output.h"
#include "console/prompts.h"
#include "console/wrap.h"
#include "data/pantheons.h"
#include "state/game.h"

namespace quorb {

namespace {
constexpr std::int16_t kStoryWidth = 70;
// The first row that the status rows leave alone.
constexpr int kBelowStatusRows = 4;
// The final reckoning goes on below the victory with an empty line and its pause.
constexpr int kReckoningRows = 2;

// These lines are broken and indented by hand and are printed without wrapping, so each must fit
// the screen as it stands.
constexpr std::array<std::string_view, 5> kSacredBook = {
    "   After the Creation, the cruel god Moloch rebelled against the",
    "   authority of Marduk the Creator.  Moloch stole from Marduk the most",
    "   powerful of all the artifacts of the gods, the Amulet of Yendor,",
    "   and he hid it in the dark cavities of Gehennom, the Under World,",
    "   where he now lurks, and bides his time.",
};

// The number of entries goes into the row count in showVictory, so adding or removing a line also
// moves the height at which the extra pause appears.
constexpr std::array<std::string_view, 11> kAmuletPowers = {
    "| Amulet of Yendor",
    "|",
    "| When carried, you get all of the following (mostly bad):",
    "|  * You get clairvoyance, if it is not blocked.",
    "|  * When casting spells, your energy is drained.",
    "|  * Hunger is increased (additional to normal amulet hunger).",
    "|  * Your luck timeout is increased.",
    "|  * Monster difficulty will depend on your deepest level reached, not your",
    "|    current dungeon level.",
    "|  * Monsters are less likely to be generated asleep.",
    "...",
};

void printLine(Console& console, std::string_view text) { printText(console, text, Line::end); }

// The rows a wrapped text takes on screen; no wrapped line is wider than the screen.
int rowsOf(std::string_view wrapped) {
    // Line breaks separate rows, so two breaks make three rows; a text without a break, even an
    // empty one, counts as one.
    return 1 + static_cast<int>(std::count(wrapped.begin(), wrapped.end(), '\n'));
}
}  // namespace

// Goes by the table rows of the pantheon and not by the Deity's name. Pantheon 11 with alignment 2
// skips Odin and gives "Tyr AND Loki".
std::string rivalGods(const Game& game) {
    const auto& gods = pantheonTable[game.deity.pantheon].gods;
    std::string rivals;
    // Rows count from 1, the same numbers the alignments use, so the row can be compared with the
    // alignment directly.
    for (std::int16_t alignment = 1; alignment <= gods.lastRow(); ++alignment) {
        if (alignment == game.deity.alignment) {
            continue;
        }
        // Testing the text and not the row number keeps " AND " off the front when the first god
        // is the one skipped.
        if (!rivals.empty()) {
            rivals += " AND ";
        }
        rivals += gods[alignment];
    }
    return rivals;
}

void showIntroduction(Game& game) {
    Console& console = game.console;
    const Devotee& devotee = game.devotee;
    printLine(console, "It is written in your most sacred book:");
    printLine(console, "");
    for (const std::string_view line : kSacredBook) {
        printLine(console, line);
    }
    printLine(console, "");
    printWrapped(console,
                 "You seek to possess the Amulet, and with it to gain deserved ascendance over "
                 "the other gods.",
                 kStoryWidth);
    printLine(console, "");
    // The pieces are joined before wrapping, so the line breaks move with the length of the race,
    // title and pronouns. The double blanks after full stops are part of the text.
    printWrapped(console,
                 {"One young ", devotee.raceName, ", now a newly trained ", devotee.rankTitle,
                  ", has been heralded from birth as your instrument.  ", devotee.pronounSubjectCap,
                  " is destined to recover the Amulet for you, or die in the attempt.  ",
                  devotee.pronounPossessiveCap, " hour of destiny has come.  May ",
                  devotee.pronounSubject, " go bravely with you!"},
                 kStoryWidth);
    printLine(console, "");
    morePause(console, 0);
}

void getAmulet(Game& game) {
    Devotee& devotee = game.devotee;
    // Level 50 can be reached again after an ascent, and this return keeps the message and its
    // pause from coming back.
    if (devotee.hasAmulet) {
        return;
    }
    devotee.hasAmulet = true;
    // "&" takes the pronoun, and "_!" comes out as a plain "!".
    printTemplate(game.console, "& got the Amulet_! Awesome_!", {devotee.pronounSubjectCap});
    morePause(game.console, 0);
}

void offerAmulet(Game& game) {
    game.devotee.amuletOffered = true;
    printWrapped(game.console,
                 {"\"Oh ", game.deity.name,
                  ", your humble servant offers to your glory the object of this sacred "
                  "quest...\""},
                 kStoryWidth);
    showVictory(game);
}

void showVictory(Game& game) {
    Console& console = game.console;
    // The clearing below would wipe the offering's words before the player had read them.
    morePause(console, 0);
    clearScreen(console);
    // All three texts are wrapped before the first one is printed, since the pause between them
    // depends on the height of the whole.
    const std::string triumph = wrapText(
        "You feel a rush of power as your chosen one places the Amulet of Yendor on your altar. "
        "At last, the Amulet is yours!",
        kStoryWidth);
    const std::string spoils = wrapText(
        "You rush to the Hall of Spoilers to review the Amulet's capabilities, already dreaming "
        "of primacy over " +
            rivalGods(game),
        kStoryWidth);
    const std::string task = wrapText(
        "Perhaps Moloch would be amenable to taking the Amulet back. You begin casting about for "
        "another chosen one to carry out this important task...",
        kStoryWidth);
    // The turn's end redraws the status rows over rows 1 to 3, so the victory begins below
    // them; when the Amulet's description and the reckoning's pause would push the start off
    // the screen, the player gets a pause to read it first.
    const int opening = rowsOf(triumph) + 2 + rowsOf(spoils) + 1;
    const int closing = static_cast<int>(kAmuletPowers.size()) + 3 + rowsOf(task) + kReckoningRows;
    // With a two-line triumph and spoils, opening is 2 + 2 + 2 + 1 = 7 and closing is 11 + 3 + 3 +
    // 2 = 19. The last row needed is 4 + 7 + 19 - 1 = 29, so 28 rows get the pause and 29 do not.
    // Rivals that wrap onto a third line raise this to 30.
    const bool pauseBetween = kBelowStatusRows + opening + closing - 1 > console.screen().height();
    moveCursor(console, kBelowStatusRows, 1);
    printLine(console, triumph);
    printLine(console, "");
    printLine(console, "");
    printLine(console, spoils);
    printLine(console, "");
    if (pauseBetween) {
        morePause(console, 0);
    }
    for (const std::string_view line : kAmuletPowers) {
        printLine(console, line);
    }
    printLine(console, "");
    printLine(console, "Hmm...");
    printLine(console, "");
    printLine(console, task);
}

}  // namespace quorb
