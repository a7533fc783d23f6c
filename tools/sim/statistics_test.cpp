/*
 * Feeds small samples with known answers into the tallies of simulated games and checks what comes
 * back. Values go in one by one through add; partial tallies are then joined with merge and must
 * match one object that saw all the values. A saved histogram goes the other way, buckets first
 * and then the totals, which are checked against those buckets. Each test builds its own objects,
 * so no state is shared and their order is free.
 */
#include "statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quorb {
namespace {

// Nearest rank means the value at position ceil(p * n) in sorted order, with no interpolation: of
// these ten, 0.5 gives the 5th (50), 0.9 the 9th (90), and 0.01 rounds up from 0.1 to the 1st
// (10). An empty histogram answers 0.
TEST(ValueHistogram, MedianAndNinetiethAreNearestRanks) {
    ValueHistogram values;
    for (int v = 1; v <= 10; ++v) {
        values.add(v * 10);
    }
    EXPECT_EQ(values.count(), 10U);
    EXPECT_EQ(values.moments().sum(), 550);
    EXPECT_EQ(values.maximum(), 100);
    EXPECT_EQ(values.percentile(0.5), 50);
    EXPECT_EQ(values.percentile(0.9), 90);
    EXPECT_EQ(values.percentile(1.0), 100);
    EXPECT_EQ(values.percentile(0.01), 10);
    EXPECT_EQ(ValueHistogram().percentile(0.5), 0) << "empty";
}

TEST(ValueHistogram, LargeValuesLandInStepsOfAFifthOfAPercent) {
    ValueHistogram values;
    values.add(1'000'000);
    values.add(123'456'789);
    values.add(65'535);
    values.add(65'536);
    // With four values, 0.25, 0.5 and 0.75 pick the 1st, 2nd and 3rd in sorted order, whatever the
    // order of adding.
    EXPECT_EQ(values.percentile(0.25), 65'535) << "exact below 65536";
    EXPECT_EQ(values.percentile(0.5), 65'536);
    const std::int64_t million = values.percentile(0.75);
    EXPECT_LE(million, 1'000'000);
    // A large value comes back rounded down to its step, short by less than 0.2 percent, because a
    // step is 1/512 of a power of two.
    EXPECT_GT(million, 1'000'000 * 0.998);
    EXPECT_EQ(values.maximum(), 123'456'789) << "the maximum is exact";
    // 0.99 * 4 rounds up to rank 4, the same bucket that 1.0 reads.
    EXPECT_EQ(values.percentile(1.0), values.percentile(0.99));
}

TEST(ValueHistogram, MergingEqualsAddingEverythingToOne) {
    ValueHistogram all;
    ValueHistogram left;
    ValueHistogram right;
    for (int v = 0; v < 1000; ++v) {
        // 7919 and 100,003 share no factor, so the 1000 values are distinct and jump about the
        // range. One in three goes to the left half, so the halves also differ in size.
        const std::int32_t value = (v * 7919) % 100'003;
        all.add(value);
        (v % 3 == 0 ? left : right).add(value);
    }
    left.merge(right);
    EXPECT_EQ(left.count(), all.count());
    EXPECT_EQ(left.moments().sum(), all.moments().sum());
    EXPECT_EQ(left.moments().squares(), all.moments().squares());
    EXPECT_EQ(left.maximum(), all.maximum());
    for (const double p : {0.1, 0.5, 0.9}) {
        EXPECT_EQ(left.percentile(p), all.percentile(p));
    }
    EXPECT_EQ(left.countBetween(0, 500), all.countBetween(0, 500));
}

// Many ties, so that the lower seed must win them; the shards' seeds interleave.
TEST(BestGames, MergedInAnyOrderTheyAreTheBestOfAllTheGames) {
    std::vector<TitheSeed> all;
    std::array<BestGames, 3> shards;
    BestGames one;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        const std::uint32_t seed = 4'000'000'000U + i * 7919 % 1000;  // every seed once
        // Only 97 different tithes, 0 to 960, fall on 1000 games, so each is shared by ten or
        // eleven of them.
        const auto tithe = static_cast<std::int32_t>(i * 31 % 97) * 10;
        all.push_back({tithe, seed});
        shards[i % 3].add(tithe, seed);
        one.add(tithe, seed);
    }
    // Higher tithe first, lower seed first among equals. As the seeds are unique, no two entries
    // compare equal and the sorted list is the only right answer.
    std::sort(all.begin(), all.end(), [](const TitheSeed& a, const TitheSeed& b) {
        return a.tithe != b.tithe ? a.tithe > b.tithe : a.seed < b.seed;
    });
    all.resize(kBestKept);
    EXPECT_EQ(one.games(), all);
    for (const std::array<std::size_t, 3>& order :
         {std::array<std::size_t, 3>{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
        // merge changes the object it is called on, so each order starts from a copy and leaves
        // the shards intact for the next one.
        BestGames merged = shards[order[0]];
        merged.merge(shards[order[1]]);
        merged.merge(shards[order[2]]);
        EXPECT_EQ(merged.games(), all);
    }
    BestGames few;
    few.add(5, 9);
    few.add(5, 3);
    few.add(7, 100);
    EXPECT_EQ(few.games(), (std::vector<TitheSeed>{{7, 100}, {5, 3}, {5, 9}})) << "fewer games";

    BestGames unknown;
    // Forgotten is not the same as empty: merging an empty list would change nothing, while this
    // one must also wipe the full list it is merged into.
    unknown.forget();
    one.merge(unknown);
    EXPECT_FALSE(one.known()) << "the best of games partly unknown is unknown";
    EXPECT_TRUE(one.games().empty());
}

TEST(PolicyTally, CountsEndingsAndSumsTheTallies) {
    PolicyTally statistics;
    GameResult offered;
    offered.ending = Ending::offered;
    offered.score = 5000;
    offered.deepestLevel = 65;
    offered.answered = 3;
    offered.tithe = 500;
    offered.seed = 12;
    GameResult died;
    // The ending is not set here, so the two deaths expected below rely on died being the default
    // of a GameResult.
    died.score = 10;
    died.deepestLevel = 2;
    died.ignored = 1;
    died.sacrificeWorth = 7;
    statistics.add(offered, offered);
    statistics.add(died, died);
    // The same game added twice counts twice, also among the best games, which end up with three
    // entries.
    statistics.add(died, died);
    EXPECT_EQ(statistics.games(), 3U);
    EXPECT_EQ(statistics.endings[Ending::offered], 1U);
    EXPECT_EQ(statistics.endings[Ending::died], 2U);
    EXPECT_EQ(statistics.endings[Ending::quit], 0U);
    EXPECT_EQ(statistics.scores.moments().sum(), 5020);
    EXPECT_EQ(statistics.answered.sum(), 3);
    EXPECT_EQ(statistics.ignored.sum(), 2);
    EXPECT_EQ(statistics.sacrificeWorth.sum(), 14);
    // The upper bound is inclusive: the one game at level 65 must be counted.
    EXPECT_EQ(statistics.deepest.countBetween(61, 65), 1U);
    ASSERT_EQ(statistics.best.games().size(), 3U);
    EXPECT_EQ(statistics.best.games().front(), (TitheSeed{500, 12}));
}

}  // namespace
}  // namespace quorb

namespace quorb {
namespace {

TEST(Moments, MeanAndIntervalAreTheTextbookOnes) {
    Moments moments;
    for (const int value : {10, 20, 30, 40}) {
        moments.add(value);
    }
    EXPECT_DOUBLE_EQ(moments.mean(), 25.0);
    // Sample variance (225 + 25 + 25 + 225) / 3; the interval is 1.96 standard errors.
    EXPECT_NEAR(moments.halfWidth95(), 1.959963984540054 * std::sqrt(500.0 / 3 / 4), 1e-9);

    Moments one;
    one.add(7);
    EXPECT_TRUE(std::isnan(one.halfWidth95())) << "no interval from one value";
    EXPECT_EQ(Moments().mean(), 0.0);

    // The squares add up to 45 and (-15)^2 / 5 is 45 as well, so the variance must cancel to
    // exactly 0.
    Moments same;
    for (int i = 0; i < 5; ++i) {
        same.add(-3);
    }
    EXPECT_EQ(same.halfWidth95(), 0.0) << "equal values have no spread";
}

TEST(Moments, HugeSumsStayExact) {
    // Far past what 64 bits hold: 2^31 - 1 squared, four billion times.
    constexpr std::int64_t kLargest = 0x7fffffff;
    Moments part;
    part.add(kLargest);
    part.add(-kLargest);
    Moments total;
    for (int i = 0; i < 32; ++i) {
        // The first pass takes in the two values of part; the other 31 merge total into itself,
        // which gives 2 * 2^31 = 2^32 values. So merge must cope with its argument being the
        // object itself.
        total.merge(total.count() == 0 ? part : total);  // doubles: 2^33 values in the end
    }
    EXPECT_EQ(total.count(), std::uint64_t{1} << 32);
    EXPECT_TRUE(total.sum() == 0);
    EXPECT_TRUE(total.squares() == static_cast<WideInt>(kLargest) * kLargest * (WideInt{1} << 32));
    // The values lie at +-kLargest round a mean of 0, so their standard deviation is kLargest;
    // 65536 is the root of 2^32.
    EXPECT_NEAR(total.halfWidth95(), 1.959963984540054 * kLargest / 65536.0, 1e-3);
}

TEST(ProportionInterval, WilsonScoreIntervals) {
    struct Case {
        std::uint64_t part;
        std::uint64_t whole;
        double low;
        double high;
    };
    // Worked out apart from the program, from p, n and z = 1.959964.
    const Case cases[] = {
        {1, 4, 0.045587, 0.699358}, {50, 100, 0.403832, 0.596168},     {0, 10, 0.0, 0.277533},
        {10, 10, 0.722467, 1.0},    {464, 100000, 0.004237, 0.005081},
    };
    // For 0 of 10 the upper end is z^2 / (n + z^2) = 3.8415 / 13.8415 = 0.2775, and 10 of 10
    // mirrors it with a lower end of 0.7225.
    for (const Case& c : cases) {
        const Interval interval = proportionInterval95(c.part, c.whole);
        EXPECT_NEAR(interval.low, c.low, 1e-6) << c.part << "/" << c.whole;
        EXPECT_NEAR(interval.high, c.high, 1e-6) << c.part << "/" << c.whole;
    }
    // No trials at all give 0 and not the NaN of 0 / 0.
    EXPECT_EQ(proportionInterval95(0, 0).high, 0.0);
}

TEST(ValueHistogram, BucketsGoOutAndComeBackExactly) {
    ValueHistogram values;
    for (const std::int32_t v : {0, 3, 3, 65'535, 65'536, 1'000'000, 0x7fffffff}) {
        values.add(v);
    }
    const auto filled = values.filledBuckets();
    // Seven values fill six buckets, because the two 3s share one.
    ASSERT_EQ(filled.size(), 6U);
    EXPECT_EQ(filled[1].lowest, 3);
    EXPECT_EQ(filled[1].highest, 3);
    EXPECT_EQ(filled[1].count, 2U);
    EXPECT_EQ(filled[3].lowest, 65'536);
    EXPECT_EQ(filled[3].highest, 65'536 + 127) << "512 steps between 2^16 and 2^17";
    // The last step ends exactly at the largest 32-bit value, so working out its upper end must
    // not overflow.
    EXPECT_EQ(filled[5].highest, 0x7fffffff);

    ValueHistogram restored;
    for (const auto& bucket : filled) {
        ASSERT_TRUE(restored.restoreBucket(bucket.lowest, bucket.count));
    }
    // A refusal must leave the buckets usable, since the next call succeeds on the same object.
    EXPECT_FALSE(restored.restoreTotals(values.moments(), 17)) << "the maximum is in no bucket";
    ASSERT_TRUE(restored.restoreTotals(values.moments(), values.maximum()));
    // Rank ceil(0.6 * 7) = 5 is the value 65,536.
    EXPECT_EQ(restored.percentile(0.6), values.percentile(0.6));
    EXPECT_FALSE(ValueHistogram().restoreBucket(65'537, 1)) << "no bucket starts there";
    ValueHistogram wrongCount;
    ASSERT_TRUE(wrongCount.restoreBucket(3, 1));
    // The maximum of 3 fits the bucket, but the buckets hold one value where the moments count
    // seven.
    EXPECT_FALSE(wrongCount.restoreTotals(values.moments(), 3));
}

TEST(Tithe, ATenthInSinglePrecisionRoundedDownAndNoneAfterQuitting) {
    EXPECT_EQ(titheOf(89, Ending::died), 8);
    EXPECT_EQ(titheOf(35999, Ending::offered), 3599);
    // In single precision 0.1 is about 0.1000000015, which adds some 0.18 to 12,345,678.9 and
    // carries it past the next whole number before the rounding down.
    EXPECT_EQ(titheOf(123456789, Ending::offered), 12345679)
        << "0.1 held in single precision is a little over a tenth";
    EXPECT_EQ(titheOf(5000, Ending::quit), 0);
}

TEST(RunTallies, EachPolicyIsPairedWithTheFirstOnTheSameSeed) {
    RunTallies tallies(2, true);
    const auto game = [](std::int32_t tithe, std::int16_t role, std::int16_t alignment) {
        GameResult result;
        result.tithe = tithe;
        result.role = role;
        result.alignment = alignment;
        return result;
    };
    for (const auto& [first, second] : {std::pair{100, 110}, {100, 120}, {5, 35}, {0, 40}}) {
        // One result per policy, in policy order, both from the same seed; entry 0 is the one the
        // others are compared with.
        const std::array<GameResult, 2> seed = {game(first, 5, 1), game(second, 5, 1)};
        tallies.add(seed);
    }
    EXPECT_EQ(tallies.policies[0].titheDifference.sum(), 0);
    // The differences are second minus first: 10, 20, 30 and 40. The first policy is paired with
    // itself, hence its sum of 0.
    EXPECT_DOUBLE_EQ(tallies.policies[1].titheDifference.mean(), 25.0);
    EXPECT_EQ(tallies.policies[1].cells[PolicyTally::cellOf(5, 1)].games(), 4U);
    EXPECT_EQ(tallies.policies[1].cells[PolicyTally::cellOf(5, 2)].games(), 0U);
}

}  // namespace
}  // namespace quorb
