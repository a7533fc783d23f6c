/*
 * Checks viewOf on a run small enough to work out by hand: four seeds played under two policies. A
 * fixture tallies the made-up games seed by seed, each test builds its own copy and views it, and
 * most expected numbers follow from that one table of games, so changing a game there moves
 * expectations in several tests. The tests go from a policy's own figures to the paired
 * comparison, then to the by tables, and end with which figures a row can and cannot give.
 */
#include "sim/views/run_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "sim/views/row_labels.h"

namespace quorb {
namespace {

// Turns are fixed at 100, so the fixture's eight games must total 800 and average 100 in any
// grouping. Gender follows from role (role 1 gives 2, role 2 gives 1), so splitting by devotee
// yields the same two groups as splitting by profession.
GameResult game(Ending ending, std::int32_t tithe, std::int32_t deepest, std::int16_t role) {
    GameResult result;
    result.ending = ending;
    result.score = tithe * 10;
    result.tithe = tithe;
    result.turns = 100;
    result.deepestLevel = deepest;
    result.role = role;
    result.alignment = 1;
    result.devoteeRole = role;
    result.devoteeGender = static_cast<std::int16_t>(1 + role % 2);
    return result;
}

// Four seeds under two policies; the second does better on two of them, the same on one.
struct TwoPolicies {
    RunDescription run;
    RunTallies tallies{2, RunShape{.by = {.profession = true, .devotee = true}}};

    TwoPolicies() {
        run.policies = {AnswerPolicy::help, AnswerPolicy::smite};
        // The shape set here must match the one the tallies were built with, as viewOf takes the
        // two separately.
        run.shape.by.profession = true;
        run.shape.by.devotee = true;
        run.seeds = {SeedRange{1, 4}};
        // One line per seed, one column per policy in the order of run.policies. Both games of a
        // seed share a role, so each role has two games under each policy.
        const std::array<std::array<GameResult, 2>, 4> seeds{{
            {game(Ending::died, 10, 3, 1), game(Ending::died, 30, 7, 1)},
            {game(Ending::quit, 0, 1, 1), game(Ending::died, 5, 12, 1)},
            {game(Ending::offered, 90, 65, 2), game(Ending::died, 90, 9, 2)},
            {game(Ending::died, 20, 4, 2), game(Ending::quit, 0, 1, 2)},
        }};
        for (const auto& seed : seeds) {
            tallies.add(seed);
        }
    }
};

TEST(RunView, HoldsEachPolicysFiguresOnce) {
    const TwoPolicies two;
    const RunView view = viewOf(two.run, two.tallies);
    EXPECT_EQ(view.games, 4U);
    ASSERT_EQ(view.policies.size(), 2U);
    EXPECT_EQ(view.policies[0].name, "help");
    EXPECT_EQ(view.policies[1].name, "smite");
    EXPECT_EQ(view.gamesPlayed, 8U);
    EXPECT_EQ(view.turnsPlayed, 800);

    const TallyView& help = view.policies[0].figures;
    EXPECT_EQ(help.games, 4U);
    const ShareView& died = help.endings()[Ending::died];
    EXPECT_EQ(died.count, 2U);
    EXPECT_DOUBLE_EQ(died.percent, 50);
    EXPECT_LT(died.low, 50);
    EXPECT_GT(died.high, 50);
    EXPECT_EQ(help.endings()[Ending::offered].count, 1U);
    const MeasureView& tithe = help.measure(figures::tithe);
    EXPECT_DOUBLE_EQ(tithe.mean, 30);
    // Sorted, the tithes are 0, 10, 20, 90: with an even count the median is the lower middle
    // value, not 15.
    EXPECT_EQ(tithe.median, 10);
    EXPECT_FALSE(tithe.meanInterval95) << "too few games for an interval that holds";
    EXPECT_FALSE(tithe.medianInterval95);
    ASSERT_TRUE(tithe.spread);
    EXPECT_EQ(tithe.spread->maximum, 90);
    EXPECT_EQ(tithe.spread->p90, 90);
    EXPECT_EQ(tithe.spread->histogram.size(), 4U);
    // Smite's tithes less help's, seed by seed, are 20, 5, 0 and -20, which sum to 5 over four
    // seeds.
    EXPECT_DOUBLE_EQ(view.policies[1].figures.mean(figures::titheDifference).mean, 1.25);
    // Deepest levels 3, 1, 65, 4: three in the band 1-5, one in 61-65.
    const auto& bands = view.policies[0].deepestBands;
    EXPECT_EQ(bands.front(), 3U);
    EXPECT_EQ(bands.back(), 1U);
    EXPECT_EQ(bands[1], 0U);

    ASSERT_EQ(view.plot.size(), 2U);
    EXPECT_EQ(view.plot[0].name, "help");
    EXPECT_EQ(view.plot[0].zeroTithes, 1U);
    // Indexed by the level itself, not by band: one of help's four games reached 65.
    EXPECT_DOUBLE_EQ(view.plot[0].levelShares[65], 0.25);
}

TEST(RunView, PairsEachPolicyWithTheFirstAndAdjustsTheirPValues) {
    const TwoPolicies two;
    // Binding a reference to a member of the returned view keeps the whole temporary alive to the
    // end of the test. Going through a function that returns a reference would not.
    const PairsView& pairs = viewOf(two.run, two.tallies).pairs;
    EXPECT_TRUE(pairs.shown);
    EXPECT_TRUE(pairs.known);
    EXPECT_FALSE(pairs.all);
    EXPECT_TRUE(pairs.fewSeeds);
    ASSERT_EQ(pairs.pairs.size(), 1U);
    const PairView& pair = pairs.pairs.front();
    EXPECT_EQ(pair.policy, "smite");
    EXPECT_EQ(pair.against, "help");
    EXPECT_EQ(pair.better.count, 2U);
    EXPECT_EQ(pair.same.count, 1U);
    EXPECT_EQ(pair.worse.count, 1U);
    EXPECT_DOUBLE_EQ(pair.better.percent, 50);
    EXPECT_DOUBLE_EQ(pair.tithe.mean, 1.25);
    EXPECT_FALSE(pair.tithe.interval95) << "too few seeds for one that holds";
    EXPECT_FALSE(pair.score.interval95);
    EXPECT_DOUBLE_EQ(pair.titheHolmP, pair.tithe.p) << "one comparison: nothing to adjust";
    EXPECT_EQ(pair.titheSignificant, pair.titheHolmP <= 0.05);
    EXPECT_EQ(pairs.significant, pair.titheSignificant ? 1U : 0U);
    EXPECT_EQ(pairs.titheFamily, "the mean tithe differences of the 1 comparison against help");
    const EndingPairView& offered = pair.endings[static_cast<std::size_t>(Ending::offered)];
    // Seed 3 alone has this ending, under help but not smite. First is the policy compared
    // against, while the difference is second less first: 0% less 25%.
    EXPECT_EQ(offered.seeds.firstOnly, 1U);
    EXPECT_EQ(offered.seeds.secondOnly, 0U);
    EXPECT_DOUBLE_EQ(offered.p, 1);
    EXPECT_DOUBLE_EQ(offered.difference, -25) << "one seed in 4 fewer, in percentage points";
    // Recomputed from the same counts, so this checks the scaling from fractions to percentage
    // points and not the interval's formula.
    const Interval rates = rateDifferenceInterval95(offered.seeds);
    EXPECT_DOUBLE_EQ(offered.interval95.low, 100 * rates.low);
    EXPECT_DOUBLE_EQ(offered.interval95.high, 100 * rates.high);

    RunDescription alone = two.run;
    alone.policies = {AnswerPolicy::help};
    RunTallies one(1, RunShape{.by = {.profession = true, .devotee = true}});
    // The tallies are built for one policy, so each seed adds a single result.
    one.add(std::vector{game(Ending::died, 1, 1, 1)});
    EXPECT_FALSE(viewOf(alone, one).pairs.shown);
}

TEST(RunView, LabelsEachByRowAsTheOutputsNameIt) {
    const TwoPolicies two;
    const RunView view = viewOf(two.run, two.tallies);
    const std::vector<ByTableView>& tables = view.policies[0].tables;
    ASSERT_EQ(tables.size(), 2U);
    EXPECT_EQ(tables[0].heading, "profession");
    EXPECT_EQ(tables[0].member, "by");
    EXPECT_EQ(tables[1].member, "by_devotee");
    ASSERT_EQ(tables[0].rows.size(), 2U);
    const ByRowView& first = tables[0].rows[0];
    EXPECT_EQ(first.label, professionLabel(1));
    EXPECT_EQ(first.profession, professionLabel(1));
    EXPECT_EQ(first.alignment, "");
    EXPECT_EQ(first.gender, "");
    EXPECT_EQ(first.figures.games, 2U);
    // Both rows have games: the test of their mean tithes is made, and Welch's F beside it.
    EXPECT_EQ(tables[0].test.groups, 2U);
    EXPECT_EQ(tables[0].test.permutations, kPermutations);
    // The p-value itself is not pinned, only that the flag agrees with it.
    EXPECT_EQ(tables[0].rowsDiffer, tables[0].test.p < 0.05);
    EXPECT_EQ(tables[0].welch.groups, 2U);

    ASSERT_EQ(tables[1].rows.size(), 2U);
    const ByRowView& devotee = tables[1].rows[0];
    // Role 1 comes first, and game() gave it gender 2.
    EXPECT_EQ(devotee.profession, devoteeProfession(1, 2));
    EXPECT_EQ(devotee.gender, "male");
    EXPECT_EQ(devotee.label, devoteeProfession(1, 2) + " male");
    EXPECT_EQ(devotee.alignment, "");
}

TEST(TallyView, FindsEachFigureAsItsTallyHoldsIt) {
    const TwoPolicies two;
    const RunView view = viewOf(two.run, two.tallies);
    const TallyView& policy = view.policies[0].figures;
    const TallyView& row = view.policies[0].tables[0].rows[0].figures;
    EXPECT_DOUBLE_EQ(policy.measure(figures::turns).mean, 100);
    EXPECT_DOUBLE_EQ(row.mean(figures::turns).mean, 100) << "a row keeps turns as moments";
    // A figure held in another form throws bad_variant_access, while one not kept at all throws
    // logic_error. Neither type derives from the other, so these checks tell the two cases apart.
    EXPECT_THROW(static_cast<void>(row.measure(figures::turns)), std::bad_variant_access);
    EXPECT_FALSE(row.measure(figures::tithe).spread) << "no output spreads a row out";
    EXPECT_THROW(static_cast<void>(row.mean(figures::sacrificeWorth)), std::logic_error)
        << "rows keep no sacrifice worth";
}

}  // namespace
}  // namespace quorb
