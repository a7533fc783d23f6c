/*
 * Checks the tallies by feeding them small made-up games and comparing counts and sums worked out
 * by hand. The cases run from one policy's totals and the tithe rule to pairing by seed, and end
 * with merges: those of unequal shape must throw from either side, while unknown pairs are
 * accepted and spread to the result. Each test builds its own tallies, so none depends on another
 * having run.
 */
#include "sim/tally/run_tallies.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "game/reckoning.h"

namespace quorb {
namespace {

TEST(PolicyTally, CountsEndingsAndSumsTheTallies) {
    PolicyTally statistics;
    GameResult offered;
    offered.ending = Ending::offered;
    offered.score = 5000;
    offered.deepestLevel = kDeepestLevel;
    offered.answered = 3;
    offered.tithe = 500;
    offered.seed = 12;
    GameResult died;
    died.score = 10;
    died.deepestLevel = 2;
    died.ignored = 1;
    died.sacrificeWorth = 7;
    statistics.add(offered, offered);
    // The ending is left at its default, which the counts below show to be died. The same game
    // added twice counts twice, even among the best games.
    statistics.add(died, died);
    statistics.add(died, died);
    EXPECT_EQ(statistics.games(), 3U);
    EXPECT_EQ(statistics.endings[Ending::offered], 1U);
    EXPECT_EQ(statistics.endings[Ending::died], 2U);
    EXPECT_EQ(statistics.endings[Ending::quit], 0U);
    EXPECT_EQ(statistics.scores.moments().sum(), 5020);
    EXPECT_EQ(statistics.answered.sum(), 3);
    EXPECT_EQ(statistics.ignored.sum(), 2);
    EXPECT_EQ(statistics.sacrificeWorth.sum(), 14);
    // Only the offered game got that deep; the other two stopped at level 2.
    EXPECT_EQ(statistics.deepest.countBetween(kDeepestLevel - 4, kDeepestLevel), 1U);
    ASSERT_EQ(statistics.best.games().size(), 3U);
    EXPECT_EQ(statistics.best.games().front(), (TitheSeed{500, 12}));
}

TEST(Tithe, ATenthInSinglePrecisionRoundedDownAndNoneAfterQuitting) {
    EXPECT_EQ(titheOf(89, Ending::died), 8);
    EXPECT_EQ(titheOf(35999, Ending::offered), 3599);
    // An exact tenth rounded down would be 12345678, one less.
    EXPECT_EQ(titheOf(123456789, Ending::offered), 12345679)
        << "0.1 held in single precision is a little over a tenth";
    EXPECT_EQ(titheOf(5000, Ending::quit), 0);
}

TEST(RunTallies, EachPolicyIsPairedWithTheFirstOnTheSameSeed) {
    RunTallies tallies(2, RunShape{.by = {.profession = true}});
    const auto game = [](std::int32_t tithe, std::int16_t role, std::int16_t alignment) {
        GameResult result;
        result.tithe = tithe;
        result.role = role;
        result.alignment = alignment;
        return result;
    };
    // The second policy leads by 10, 20, 30 and 40, so its mean is 100 / 4 = 25, while the first's
    // differences against itself sum to 0.
    for (const auto& [first, second] : {std::pair{100, 110}, {100, 120}, {5, 35}, {0, 40}}) {
        const std::array<GameResult, 2> seed = {game(first, 5, 1), game(second, 5, 1)};
        tallies.add(seed);
    }
    EXPECT_EQ(tallies.policies[0].titheDifference.sum(), 0);
    EXPECT_DOUBLE_EQ(tallies.policies[1].titheDifference.mean(), 25.0);
    EXPECT_EQ(tallies.policies[1].cells[PolicyTally::cellOf(5, 1)].games(), 4U);
    // Asking for profession alone still keeps the alignments apart.
    EXPECT_EQ(tallies.policies[1].cells[PolicyTally::cellOf(5, 2)].games(), 0U);
}

// Tallies of other shapes merged would be read past their ends; ShardMerger merges runs of the
// same options alone, so any other merge is a fault of the program's.
TEST(RunTallies, MergingTalliesOfOtherShapesIsAFaultOfTheProgram) {
    const RunTallies two(2, RunShape{});
    // The last has three policies because with two, allPairs adds no pair and the shapes would
    // match.
    const std::pair<RunTallies, const char*> others[] = {
        {RunTallies(3, RunShape{}), "more policies"},
        {RunTallies(2, RunShape{.by = {.profession = true}}), "cells"},
        {RunTallies(2, RunShape{.by = {.devotee = true}}), "devotee cells"},
        {RunTallies(3, RunShape{.by = {}, .allPairs = true}), "every pair"},
    };
    for (const auto& [other, what] : others) {
        RunTallies merged = two;
        EXPECT_THROW(merged.merge(other), std::logic_error) << what;
        EXPECT_THROW((void)merged.fitsWith(other), std::logic_error) << what;
        EXPECT_THROW(RunTallies(other).merge(two), std::logic_error) << what;
        EXPECT_FALSE(two.mergesWith(other)) << what;
    }
    // A PolicyTally makes the check itself, without a RunTallies around it.
    PolicyTally plain;
    EXPECT_THROW(plain.merge(PolicyTally(RunShape{.by = {.profession = true}})), std::logic_error);
    EXPECT_THROW((void)PolicyTally(RunShape{.by = {.devotee = true}}).fitsWith(plain),
                 std::logic_error);

    // Pairs unknown on either side are no fault: the merge's are unknown.
    RunTallies known(3, RunShape{.by = {}, .allPairs = true});
    // Same shape as known, so only the forgotten pairs set the two apart.
    RunTallies unknown(3, RunShape{.by = {}, .allPairs = true});
    unknown.forgetPairs();
    ASSERT_TRUE(known.mergesWith(unknown) && unknown.mergesWith(known));
    EXPECT_TRUE(unknown.fitsWith(known));
    unknown.merge(known);
    EXPECT_FALSE(unknown.pairsKnown);
    // The other way round: known has pairs of its own and must drop them.
    known.merge(unknown);
    EXPECT_FALSE(known.pairsKnown);
    EXPECT_TRUE(known.pairs.empty());
}

}  // namespace
}  // namespace quorb
