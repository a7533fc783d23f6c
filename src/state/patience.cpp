#include "state/patience.h"

#include <cmath>

#include "data/alignments.h"
#include "state/game.h"
#include "state/numeric.h"

namespace quorb {

namespace {
constexpr int kGraveLimit = 200;
constexpr int kLimit = 100;
constexpr std::int16_t kStartTimeout = 300;
constexpr std::int16_t kGenerousBelow = 50;
constexpr std::int16_t kScale = 350;
constexpr std::int16_t kScaleWithAmulet = 450;
// Timeout points taken off per point of worth, held in single precision as the game holds
// them: the Chaotic factor is a hair above 500/24, which costs some results one point.
constexpr float kChaoticFactor = 500.0F / 24.0F;
constexpr float kOrderlyFactor = 300.0F / 24.0F;
}  // namespace

Mood prayerMood(const Game& game, std::int16_t kind) {
    const int limit = kind == kGraveTroubleKind ? kGraveLimit : kLimit;
    const int timeout = game.devotee.prayerTimeout;
    if (timeout > limit) {
        return Mood::angry;
    }
    return timeout > limit / 2 ? Mood::impatient : Mood::content;
}

void startPrayerTimeout(Devotee& devotee) { devotee.prayerTimeout = kStartTimeout; }

bool isFullyPatient(const Devotee& devotee) { return devotee.prayerTimeout == 0; }

bool isGenerous(const Devotee& devotee) { return devotee.prayerTimeout < kGenerousBelow; }

void resetPrayerTimeout(Game& game) {
    const std::int16_t scale = game.devotee.hasAmulet ? kScaleWithAmulet : kScale;
    game.devotee.prayerTimeout = randomSkewed(game, scale);
}

void countDownPrayerTimeout(Devotee& devotee) {
    if (devotee.prayerTimeout > 0) {
        devotee.prayerTimeout = maxInt(0, static_cast<std::int16_t>(devotee.prayerTimeout - 1));
    }
}

void shortenPrayerTimeout(Devotee& devotee, std::int16_t worth) {
    const float factor = devotee.alignment == kChaotic ? kChaoticFactor : kOrderlyFactor;
    // Exact in a double: a 24-bit factor times a 16-bit worth, taken from a 16-bit timeout.
    const double exact = static_cast<double>(devotee.prayerTimeout) -
                         static_cast<double>(worth) * static_cast<double>(factor);
    const float lowered = maxReal(static_cast<float>(exact), 0.0F);
    devotee.prayerTimeout = static_cast<std::int16_t>(std::floor(lowered));
}

}  // namespace quorb
