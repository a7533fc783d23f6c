/*
 * Runs the same losses through hurtDevotee and wearEquipment, then checks that neither changes the
 * other's pool.
 */
#include "state/pools.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace quorb {
namespace {

struct DamageCase {
    std::int16_t pool;
    std::int16_t amount;
    // The expected return value: whether the pool was above 0 before the loss, not whether
    // anything is left.
    bool hadSome;
    std::int16_t after;
};

TEST(Damage, BothPoolsLoseTheAmountNeverBelowZero) {
    // A pool of 3 losing 10 still returns true, while -6 returns false and is raised to 0.
    const DamageCase cases[] = {
        {10, 3, true, 7}, {3, 10, true, 0},  {5, 5, true, 0},
        {0, 4, false, 0}, {-6, 2, false, 0}, {8, 0, true, 8},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        t.game.devotee.hitPoints = c.pool;
        t.game.devotee.equipment = c.pool;
        EXPECT_EQ(hurtDevotee(t.game, c.amount), c.hadSome) << c.pool << " - " << c.amount;
        EXPECT_EQ(t.game.devotee.hitPoints, c.after);
        EXPECT_EQ(wearEquipment(t.game, c.amount), c.hadSome);
        EXPECT_EQ(t.game.devotee.equipment, c.after);
    }
}

TEST(Damage, EachHelperTouchesOnlyItsOwnPool) {
    testing::TestGame t;
    t.game.devotee.hitPoints = 9;
    t.game.devotee.equipment = 9;
    // Unequal losses of 4 and 2 leave 5 and 7, so swapped pools would show.
    hurtDevotee(t.game, 4);
    EXPECT_EQ(t.game.devotee.equipment, 9);
    wearEquipment(t.game, 2);
    EXPECT_EQ(t.game.devotee.hitPoints, 5);
    EXPECT_EQ(t.game.devotee.equipment, 7);
}

}  // namespace
}  // namespace quorb
