/*
 * Plays out an offering: its worth is added to the god's total, judged, and taken off the prayer
 * timeout, in that order. A sign of favour is offered only if the lowered timeout has reached 0
 * and the offering is worthy. Every early return skips the status redraw and the pause, which
 * belong to a gift alone.
 */
#include "answers/sacrifices.h"

#include <string_view>

#include "answers/blessings.h"
#include "console/output.h"
#include "console/prompts.h"
#include "console/status.h"
#include "state/game.h"
#include "state/patience.h"

namespace quorb {

namespace {
enum class SacrificeQuality { great, decent, poor };

// Great means more than two fifths of the maximum, decent more than one fifth. Multiplying in int
// avoids fractions and 16-bit overflow. With a maximum of 15, worth 7 gives 35 > 30, great; 6
// gives 30, only decent; 3 gives 15, poor.
SacrificeQuality judge(std::int16_t worth, std::int16_t maxHitPoints) {
    if (5 * worth > 2 * maxHitPoints) {
        return SacrificeQuality::great;
    }
    return 5 * worth > maxHitPoints ? SacrificeQuality::decent : SacrificeQuality::poor;
}

std::string_view verdict(SacrificeQuality quality) {
    switch (quality) {
        case SacrificeQuality::great:
            return " (Wow, what a great sacrifice! The other gods will be jealous!)";
        case SacrificeQuality::decent:
            return " (A pretty decent sacrifice.)";
        case SacrificeQuality::poor:
            break;
    }
    return " (Not that great a sacrifice.)";
}
}  // namespace

void answerSacrifice(Game& game, std::int16_t sacrificeWorth) {
    Devotee& devotee = game.devotee;
    Console& console = game.console;
    game.deity.sacrifices += sacrificeWorth;
    const SacrificeQuality quality = judge(sacrificeWorth, devotee.maxHitPoints);
    printText(console, verdict(quality), Line::end);
    shortenPrayerTimeout(devotee, sacrificeWorth);
    // Drawn for every offering, even when the result cannot matter, so the sequence of random
    // numbers does not depend on the quality.
    const std::int16_t favorChance = randomInt(game, 0, 10);
    const bool worthy = quality == SacrificeQuality::great ||
                        (quality == SacrificeQuality::decent && favorChance == 0);
    if (!isFullyPatient(devotee) || !worthy) {
        return;
    }
    const bool favor = askYesNo(console, "Show some sign of favor?", false);
    printText(console, "", Line::end);
    if (!favor) {
        return;
    }
    // The gift leaves the timeout at 0: a sign of favour is not a granted request.
    sendGift(game);
    drawStatus(game);
    morePause(console, 0);
}

}  // namespace quorb
