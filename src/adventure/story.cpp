#include "adventure/story.h"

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

constexpr std::array<std::string_view, 5> kSacredBook = {
    "   After the Creation, the cruel god Moloch rebelled against the",
    "   authority of Marduk the Creator.  Moloch stole from Marduk the most",
    "   powerful of all the artifacts of the gods, the Amulet of Yendor,",
    "   and he hid it in the dark cavities of Gehennom, the Under World,",
    "   where he now lurks, and bides his time.",
};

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

void printWrapped(Console& console, std::string_view text) {
    printLine(console, wrapText(text, kStoryWidth));
}
}  // namespace

std::string rivalGods(const Game& game) {
    const auto& gods = pantheonTable[static_cast<std::size_t>(game.deity.pantheon)].gods;
    std::string rivals;
    for (std::size_t alignment = 1; alignment < gods.size(); ++alignment) {
        if (alignment == static_cast<std::size_t>(game.deity.alignment)) {
            continue;
        }
        if (!rivals.empty()) {
            rivals += " AND ";
        }
        rivals += gods[alignment];
    }
    return rivals;
}

void showIntroduction(Game& game) {
    Console& console = game.console;
    if (!console.discarding()) {
        const Devotee& devotee = game.devotee;
        printLine(console, "It is written in your most sacred book:");
        printLine(console, "");
        for (const std::string_view line : kSacredBook) {
            printLine(console, line);
        }
        printLine(console, "");
        printWrapped(console,
                     "You seek to possess the Amulet, and with it to gain deserved ascendance "
                     "over the other gods.");
        printLine(console, "");
        std::string destiny = "One young " + devotee.raceName + ", now a newly trained " +
                              devotee.rankTitle +
                              ", has been heralded from birth as your instrument.  ";
        destiny += devotee.pronounSubjectCap +
                   " is destined to recover the Amulet for you, or die in the attempt.  ";
        destiny += devotee.pronounPossessiveCap + " hour of destiny has come.  May " +
                   devotee.pronounSubject + " go bravely with you!";
        printWrapped(console, destiny);
        printLine(console, "");
    }
    morePause(console, 0);
}

void getAmulet(Game& game) {
    Devotee& devotee = game.devotee;
    if (devotee.hasAmulet != 0) {
        return;
    }
    devotee.hasAmulet = 1;
    printTemplate(game.console, "& got the Amulet_! Awesome_!", {devotee.pronounSubjectCap});
    morePause(game.console, 0);
}

void offerAmulet(Game& game) {
    game.devotee.amuletOffered = 1;
    if (!game.console.discarding()) {
        printWrapped(game.console, "\"Oh " + game.deity.name +
                                       ", your humble servant offers to your glory the object "
                                       "of this sacred quest...\"");
    }
    showVictory(game);
}

void showVictory(Game& game) {
    Console& console = game.console;
    morePause(console, 0);
    clearScreen(console);
    if (console.discarding()) {
        return;
    }
    printWrapped(console,
                 "You feel a rush of power as your chosen one places the Amulet of Yendor on "
                 "your altar. At last, the Amulet is yours!");
    printLine(console, "");
    printLine(console, "");
    printWrapped(console,
                 "You rush to the Hall of Spoilers to review the Amulet's capabilities, already "
                 "dreaming of primacy over " +
                     rivalGods(game));
    printLine(console, "");
    for (const std::string_view line : kAmuletPowers) {
        printLine(console, line);
    }
    printLine(console, "");
    printLine(console, "Hmm...");
    printLine(console, "");
    printWrapped(console,
                 "Perhaps Moloch would be amenable to taking the Amulet back. You begin casting "
                 "about for another chosen one to carry out this important task...");
}

}  // namespace quorb
