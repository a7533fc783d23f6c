#include "answers/sacrifices.h"

#include <cmath>
#include <string_view>

#include "answers/blessings.h"
#include "console/output.h"
#include "console/prompts.h"
#include "console/status.h"
#include "state/game.h"
#include "state/numeric.h"

namespace quorb {

namespace {
enum class SacrificeQuality { great, decent, poor };

constexpr std::int16_t kChaotic = 3;
// Timeout points taken off per point of worth, held in single precision as the game holds
// them: the Chaotic factor is a hair above 500/24, which costs some results one point.
constexpr float kChaoticFactor = 500.0F / 24.0F;
constexpr float kOrderlyFactor = 300.0F / 24.0F;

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

std::int16_t loweredTimeout(std::int16_t timeout, std::int16_t worth, float factor) {
    // Exact in a double: a 24-bit factor times a 16-bit worth, taken from a 16-bit timeout.
    const double exact =
        static_cast<double>(timeout) - static_cast<double>(worth) * static_cast<double>(factor);
    const float lowered = maxReal(static_cast<float>(exact), 0.0F);
    return static_cast<std::int16_t>(std::floor(lowered));
}
}  // namespace

void answerSacrifice(Game& game, std::int16_t sacrificeWorth) {
    Devotee& devotee = game.devotee;
    Console& console = game.console;
    game.deity.sacrifices += sacrificeWorth;
    const SacrificeQuality quality = judge(sacrificeWorth, devotee.maxHitPoints);
    printText(console, verdict(quality), Line::end);
    const float factor = devotee.alignment == kChaotic ? kChaoticFactor : kOrderlyFactor;
    devotee.prayerTimeout = loweredTimeout(devotee.prayerTimeout, sacrificeWorth, factor);
    const std::int16_t favorChance = randomInt(game, 0, 10);
    const bool worthy = quality == SacrificeQuality::great ||
                        (quality == SacrificeQuality::decent && favorChance == 0);
    if (devotee.prayerTimeout != 0 || !worthy) {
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
