/*
 * Carries out a smiting and supplies the insults for angry reactions. One draw from 1 to 5 picks
 * the kind, and its handler prints its lines, draws what else it needs and changes the Devotee;
 * minions that are sent also raise the god's tally. Counting the punishment, redrawing the status
 * and pausing are left to the caller.
 */
#include "answers/smiting.h"

#include <cmath>
#include <cstdint>

#include "console/output.h"
#include "data/races.h"
#include "data/table.h"
#include "state/game.h"
#include "state/pools.h"

namespace quorb {

namespace {
// Row 0 stays empty so that the draw's number is the row.
constexpr Table<std::string_view, 5> kInsultWords = {{
    "",
    "so-and-so",
    "pathetic mortal",
    "weakling",
    "S.O.B",
}};

// The values are the results of the draw in smite, which runs from the first to the last, so they
// must stay consecutive with zap lowest and minion highest.
enum SmiteKind : std::int16_t { zap = 1, drain = 2, ball = 3, curse = 4, minion = 5 };

/// Turns the Devotee loses to minions once they are sent.
constexpr std::int16_t kMinionTurns = 5;
// Kept as a float and widened only for the product: 15 times it lies just under 13.5 and gives 13,
// where an exact 13.5 would round to the even 14.
constexpr float kDrainFactor = 0.9F;

void printLine(Game& game, std::string_view text) { printText(game.console, text, Line::end); }

// Two separate draws wear the equipment first and then hurt the Devotee. Minions follow only if
// both equipment and Devotee outlast the strikes; otherwise the taunt would make no sense and the
// function ends early.
void zapDevotee(Game& game) {
    Devotee& devotee = game.devotee;
    printLine(game, "Hells yeah! Make with the lightning!");
    printLine(game, "*CRAK*");
    // The equipment does not shield the hit points: both strikes always land.
    const std::int16_t wear = randomSkewed(game, 50);
    wearEquipment(game, wear);
    const std::int16_t hurt = randomSkewed(game, 100);
    hurtDevotee(game, hurt);
    if (devotee.equipment <= 0 || !devoteeActive(devotee)) {
        return;
    }
    printTemplate(game.console, "Damn_! & didn't even feel it_!", {devotee.pronounSubject});
    printLine(game, "Musta had one of those godproof silver dragon scale mails!");
    printLine(game, "Perhaps summoning some minions will do the trick...");
    printLine(game, "*SHAZAM*");
    // Summoned in anger, not sent: the tally of minions sent stays as it was.
    devotee.minionsActive = kMinionTurns;
}

// Lowers the maximum for good and then caps the hit points to it. Hit points already at or below
// the new maximum stay as they are, so 3 of 15 becomes 3 of 13.
void drainDevotee(Game& game) {
    Devotee& devotee = game.devotee;
    printLine(game, "All right! Time for some level drain action!");
    printLine(game, "*WOMP*");
    // The float factor lies just below 0.9, so a maximum of 5 gives 4 and 4 stays 4.
    const double drained =
        static_cast<double>(devotee.maxHitPoints) * static_cast<double>(kDrainFactor);
    devotee.maxHitPoints = static_cast<std::int16_t>(std::nearbyint(drained));
    if (devotee.hitPoints > devotee.maxHitPoints) {
        devotee.hitPoints = devotee.maxHitPoints;
    }
}

// The mildest wear, 10 to 15 points, with no strike at the hit points.
void chainDevotee(Game& game) {
    printTemplate(game.console, "This iron ball and chain should teach & a lesson_!",
                  {game.devotee.pronounObject});
    printLine(game, "*THRUD*");
    const std::int16_t wear = randomInt(game, 10, 15);
    wearEquipment(game, wear);
}

void curseDevotee(Game& game) {
    printTemplate(game.console, "Let & equipment be blackened with a foul curse_!",
                  {game.devotee.pronounPossessive});
    printLine(game, "*SHUM*");
    const std::int16_t wear = randomInt(game, 20, 50);
    wearEquipment(game, wear);
}

void sendMinions(Game& game) {
    printTemplate(game.console, "Your minions will make short work of &_!",
                  {game.devotee.pronounObject});
    printLine(game, "*SHAZAM*");
    // Assigned, not added: sending minions again while 2 turns are left gives 5 turns, not 7,
    // whereas the tally below grows by 5 each time.
    game.devotee.minionsActive = kMinionTurns;
    game.deity.minionsSent = static_cast<std::int16_t>(game.deity.minionsSent + kMinionTurns);
}
}  // namespace

void smite(Game& game) {
    switch (randomInt(game, zap, minion)) {
        case zap:
            zapDevotee(game);
            break;
        case drain:
            drainDevotee(game);
            break;
        case ball:
            chainDevotee(game);
            break;
        case curse:
            curseDevotee(game);
            break;
        case minion:
            sendMinions(game);
            break;
    }
}

// Makes one draw per call, so a caller should keep the result instead of asking twice. Row 4 can
// come up only for a male Devotee, as the others draw from 1 to 3. The view points into a table
// that lives as long as the program.
std::string_view pickInsult(Game& game) {
    const std::int16_t count = game.devotee.gender == kMale ? 4 : 3;
    const std::int16_t row = randomInt(game, 1, count);
    return kInsultWords[row];
}

}  // namespace quorb
