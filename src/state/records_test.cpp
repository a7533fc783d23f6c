/*
 * Pins down the starting values and field widths of the game's records, the rule for when the
 * quest goes on, and the words for the endings. Most checks work on a fresh Devotee or TestGame,
 * so no state passes from one test to another.
 */
#include "state/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "state/ending.h"
#include "support/test_game.h"

namespace quorb {
namespace {

TEST(Records, EverythingIsZeroOrEmptyAtStart) {
    testing::TestGame t;
    const Game& game = t.game;
    EXPECT_EQ(game.deity.name, "");
    EXPECT_EQ(game.deity.sacrifices + game.deity.answered + game.deity.ignored +
                  game.deity.punished + game.deity.minionsSent + game.deity.role,
              0);
    EXPECT_EQ(game.devotee.hitPoints, 0);
    EXPECT_EQ(game.devotee.score, 0);
    EXPECT_EQ(game.devotee.pronounSubject, "");
    for (const std::int16_t turns : game.levelTurns) {
        EXPECT_EQ(turns, 0);
    }
    EXPECT_EQ(game.selection.chosenRole, 0);
    EXPECT_EQ(game.selection.chosenAlignment, 0);
    EXPECT_FALSE(game.selection.debugOption);
    // 6.25 has an exact binary form, so plain equality holds for the float.
    EXPECT_EQ(Game::hitPointRegen, 6.25F);
}

TEST(Records, TheScoreAndTheTwoUnboundedSumsAreThirtyTwoBitsAndTheRestSixteen) {
    // Checked when compiling: narrowing one of these fields breaks the build before a test runs.
    static_assert(sizeof(Devotee::score) == 4);
    static_assert(sizeof(Deity::sacrifices) == 4);
    static_assert(sizeof(Devotee::equipment) == 4);
    static_assert(sizeof(Devotee::hitPoints) == 2);
    Devotee devotee;
    // In 16 bits 40000 would wrap to -25536.
    devotee.score = 40000;
    EXPECT_EQ(devotee.score, 40000);
    devotee.score = std::numeric_limits<std::int32_t>::max();
    EXPECT_GT(devotee.score, 32767);
}

TEST(Records, TheDevoteeIsActiveOnlyAliveUnquitAndWithTheAmuletNotOffered) {
    Devotee devotee;
    devotee.hitPoints = 1;
    EXPECT_TRUE(devoteeActive(devotee));
    devotee.quit = true;
    EXPECT_FALSE(devoteeActive(devotee));
    // Each flag is put back before the next is tried, so every false has a single cause.
    devotee.quit = false;
    devotee.amuletOffered = true;
    EXPECT_FALSE(devoteeActive(devotee));
    devotee.amuletOffered = false;
    devotee.hitPoints = 0;
    EXPECT_FALSE(devoteeActive(devotee));
    // A blow may take more than what is left, so below 0 must count as dead too.
    devotee.hitPoints = -4;
    EXPECT_FALSE(devoteeActive(devotee));
}

TEST(Ending, EachWordNamesItsEndingAndOnlyTheReckoningsAreReckoned) {
    for (const Ending ending : kAllEndings) {
        EXPECT_EQ(endingNamed(endingName(ending)), ending) << endingName(ending);
        // Membership in kEndings is the yardstick, so isReckoned and that list cannot drift apart
        // unnoticed.
        const bool reckoned = std::find(kEndings.begin(), kEndings.end(), ending) != kEndings.end();
        EXPECT_EQ(isReckoned(ending), reckoned) << endingName(ending);
    }
    EXPECT_EQ(endingName(Ending::offered), "offered");
    EXPECT_EQ(endingName(Ending::interrupted), "interrupted");
    // Only the exact word matches: other case, a trailing space, a mere prefix and the empty
    // string all give nothing.
    for (const char* other : {"", "Died", "died ", "won", "interrupt"}) {
        EXPECT_EQ(endingNamed(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace quorb
