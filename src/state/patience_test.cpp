#include "state/patience.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace quorb {
namespace {

TEST(PrayerMood, KindOneHasTheLimitTwoHundred) {
    testing::TestGame t;
    const std::tuple<std::int16_t, std::int16_t, int> cases[] = {
        {0, 101, -1}, {0, 100, 0}, {0, 51, 0},  {0, 50, 1},  {2, 101, -1}, {3, 50, 1},
        {1, 201, -1}, {1, 200, 0}, {1, 101, 0}, {1, 100, 1}, {1, 0, 1},
    };
    for (const auto& [kind, timeout, mood] : cases) {
        t.game.devotee.prayerTimeout = timeout;
        EXPECT_EQ(prayerMood(t.game, kind), mood) << "kind " << kind << " timeout " << timeout;
    }
}

TEST(ResetPrayerTimeout, TheScaleIsLargerWhileTheAmuletIsCarried) {
    for (const bool hasAmulet : {false, true}) {
        testing::TestGame t;
        t.game.devotee.hasAmulet = hasAmulet;
        t.scriptDraws().skewed(hasAmulet ? 450 : 350, 77);
        resetPrayerTimeout(t.game);
        EXPECT_EQ(t.game.devotee.prayerTimeout, 77);
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
}

}  // namespace
}  // namespace quorb
