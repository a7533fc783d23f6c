/*
 * Checks setUpDeity from three sides: the table lookups for roles with a pantheon, the reset of
 * the counters, and the draw made for a Priest. Scripted draws fix the bounds a test expects and
 * the result it gets; the Priest test then runs seeded games as well, to see the spread of real
 * draws.
 */
#include "selection/deity.h"

#include <gtest/gtest.h>

#include <set>

#include "data/pantheons.h"
#include "data/roles.h"
#include "support/test_game.h"

namespace quorb {
namespace {

TEST(SetUpDeity, TheGodIsThePantheonsGodOfTheAlignment) {
    // Each row holds the role, the alignment and the expected pantheon, name and alignment name.
    // Roles past the Priest's row 7 sit one pantheon lower: role 12 has pantheon 11, while role 5
    // has 5.
    const std::tuple<std::int16_t, std::int16_t, std::int16_t, std::string_view, std::string_view>
        cases[] = {
            {12, 2, 11, "Odin", "Neutral"},           {1, 3, 1, "Huhetotl", "Chaotic"},
            {8, 1, 7, "Mercury", "Lawful"},           {13, 3, 12, "Anhur", "Chaotic"},
            {5, 3, 5, "Manannan Mac Lir", "Chaotic"},
        };
    for (const auto& [role, alignment, pantheon, name, alignmentName] : cases) {
        testing::TestGame t;
        t.scriptDraws();  // no draw is expected for a role with a pantheon
        setUpDeity(t.game, role, alignment);
        EXPECT_EQ(t.game.deity.role, role);
        EXPECT_EQ(t.game.deity.alignment, alignment);
        EXPECT_EQ(t.game.deity.pantheon, pantheon);
        EXPECT_EQ(t.game.deity.name, name);
        EXPECT_EQ(t.game.deity.alignmentName, alignmentName);
    }
}

TEST(SetUpDeity, TheCountersStartAtZeroWhateverTheyHeld) {
    testing::TestGame t;
    Deity& deity = t.game.deity;
    // Non-zero starts make a counter that is not reset show up in the sum.
    deity.answered = 4;
    deity.ignored = 3;
    deity.punished = 2;
    deity.minionsSent = 10;
    deity.sacrifices = 99;
    setUpDeity(t.game, 2, 2);
    EXPECT_EQ(
        deity.answered + deity.ignored + deity.punished + deity.minionsSent + deity.sacrifices, 0);
}

TEST(SetUpDeity, APriestGodTakesADrawnPantheon) {
    testing::TestGame t;
    t.scriptDraws().draw(1, 12, 11);
    setUpDeity(t.game, kPriestRole, 1);
    EXPECT_EQ(t.game.deity.role, kPriestRole);
    EXPECT_EQ(t.game.deity.pantheon, 11);
    EXPECT_EQ(t.game.deity.name, "Tyr");

    std::set<std::int16_t> pantheons;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        testing::TestGame seeded(seed);
        setUpDeity(seeded.game, kPriestRole, 3);
        pantheons.insert(seeded.game.deity.pantheon);
        EXPECT_FALSE(seeded.game.deity.name.empty());
    }
    // Draws lie in 1..12, so twelve distinct values mean that every pantheon came up.
    EXPECT_EQ(pantheons.size(), 12U);
    EXPECT_EQ(*pantheons.begin(), 1);
}

}  // namespace
}  // namespace quorb
