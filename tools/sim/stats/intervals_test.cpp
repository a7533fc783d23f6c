/*
 * Checks the rank, quantile, mean and proportion intervals against values worked out independently
 * and against each other. Small helpers fill a histogram or exact moments from a list, and the
 * tests pass these to the interval functions. Rank tests fix the binomial tail decisions first;
 * the quantile tests then rely on those ranks to tell which values a histogram should give. The
 * mean tests compare both overloads on shared samples, so a change to either formula shows up as a
 * disagreement.
 */
#include "sim/stats/intervals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace quorb {
namespace {

// A smaller exactBits makes buckets wider than one value start lower: 10 gives steps of 2 above
// 1023, which lets small numbers exercise the rounding to buckets.
ValueHistogram histogramOf(std::initializer_list<std::int32_t> values, int exactBits = 16) {
    ValueHistogram histogram(exactBits);
    for (const std::int32_t value : values) {
        histogram.add(value);
    }
    return histogram;
}

// Ranks worked out with exact fractions: low is the largest rank with P(B < low) <= 1/40 and
// high the smallest with P(B >= high) <= 1/40, B ~ Binomial(n, fraction).
TEST(QuantileRanks, MatchTheBinomialTable) {
    struct Case {
        std::uint64_t n;
        double fraction;
        std::uint64_t low;
        std::uint64_t high;
    };
    // For 10 values at 0.5, P(B < 2) = 11/1024 = 0.011 passes but P(B < 3) = 56/1024 = 0.055 does
    // not, so low is 2, and by symmetry high is 9.
    for (const Case& c : {
             Case{6, 0.5, 1, 6},        // each tail 1/64
             Case{10, 0.5, 2, 9},       // each tail 11/1024
             Case{11, 0.5, 2, 10},      // each tail 12/2048
             Case{20, 0.5, 6, 15},      // each tail 21700/2^20 = 0.0207
             Case{100, 0.5, 40, 61},    // each tail 0.0176
             Case{36, 0.9, 29, 36},     // tails 0.0235 and 0.9^36 = 0.0225
             Case{50, 0.9, 41, 50},     // tails 0.0245 and 0.0052
             Case{100, 0.9, 84, 96},    // tails 0.0206 and 0.0237
             Case{1000, 0.9, 881, 919}  // tails 0.0220 and 0.0231
         }) {
        const std::optional<RankInterval> ranks = quantileRanks95(c.n, c.fraction);
        // An ASSERT, since reading an empty optional on the next lines would be undefined.
        ASSERT_TRUE(ranks) << c.n << " values, fraction " << c.fraction;
        EXPECT_EQ(ranks->low, c.low) << c.n << " values, fraction " << c.fraction;
        EXPECT_EQ(ranks->high, c.high) << c.n << " values, fraction " << c.fraction;
    }
}

TEST(QuantileRanks, NoneWhenTooFewValuesForNinetyFivePercent) {
    EXPECT_FALSE(quantileRanks95(5, 0.5)) << "both tails 1/32 > 2.5%";
    EXPECT_FALSE(quantileRanks95(35, 0.9)) << "0.9^35 = 0.02503 > 2.5%";
    EXPECT_FALSE(quantileRanks95(1, 0.5));
    EXPECT_FALSE(quantileRanks95(0, 0.5));
    // Fractions 0 and 1 are refused however many values there are, as the quantile needs a
    // fraction strictly between them.
    EXPECT_FALSE(quantileRanks95(100, 0.0));
    EXPECT_FALSE(quantileRanks95(100, 1.0));
    // The missing ranks must carry through to the value interval: five values fail here for the
    // same 1/32 tails.
    EXPECT_FALSE(quantileInterval95(histogramOf({1, 2, 3, 4, 5}), 0.5));
}

// 0.902606244085508^36 is 1/40 less 1.0e-17 and the next double's power 1/40 plus 1.0e-16
// (exact powers, from mpmath), so the top rank of 36 values, and mirrored the bottom rank,
// holds for the first fraction and fails for the second: the tail is weighed against 2.5%
// itself, not a double near it.
TEST(QuantileRanks, DecidedAtExactlyTwoAndAHalfPercent) {
    constexpr double kBelow = 0.902606244085508;
    constexpr double kAbove = 0.9026062440855082;
    const std::optional<RankInterval> top = quantileRanks95(36, kBelow);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->low, 29);
    EXPECT_EQ(top->high, 36);
    EXPECT_FALSE(quantileRanks95(36, kAbove));
    // Subtracting a double between one half and 1 from 1 is exact, so this law is the precise
    // mirror of the one above. Rank r becomes 37 - r, which turns 29 and 36 into 8 and 1.
    const std::optional<RankInterval> bottom = quantileRanks95(36, 1 - kBelow);
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->low, 1);
    EXPECT_EQ(bottom->high, 8);
    EXPECT_FALSE(quantileRanks95(36, 1 - kAbove));
}

TEST(QuantileRanks, StaySymmetricAndNormalForABillionValues) {
    constexpr std::uint64_t n = 1'000'000'000;
    const std::optional<RankInterval> ranks = quantileRanks95(n, 0.5);
    ASSERT_TRUE(ranks);
    EXPECT_EQ(ranks->low + ranks->high, n + 1) << "the median's ranks mirror each other";
    // The binomial's standard deviation at one half is sqrt(n) / 2, about 15,811 here, so low lies
    // some 30,990 ranks under the middle. The tolerance of 2 leaves room for whole ranks and the
    // normal approximation.
    const double half = 1.959963984540054 * std::sqrt(static_cast<double>(n)) / 2;
    EXPECT_NEAR(static_cast<double>(n) / 2 - static_cast<double>(ranks->low), half, 2);
}

TEST(QuantileInterval, ReadsTheOrderStatisticsOfTheHistogram) {
    // Added out of order, so that the ranks can only come from the histogram's own ordering.
    const ValueHistogram tens = histogramOf({70, 10, 40, 100, 20, 60, 30, 90, 50, 80});
    const std::optional<ValueInterval> median = quantileInterval95(tens, 0.5);
    ASSERT_TRUE(median);
    EXPECT_EQ(median->low, 20) << "rank 2";
    EXPECT_EQ(median->high, 90) << "rank 9";

    // Ties: ranks 2 and 9 of 0,0,0,0,5,5,5,5,5,7.
    const ValueHistogram ties = histogramOf({5, 0, 5, 0, 7, 5, 0, 5, 0, 5});
    const std::optional<ValueInterval> tied = quantileInterval95(ties, 0.5);
    ASSERT_TRUE(tied);
    // The running count reaches 4 after the zeros, which covers rank 2, and 9 after the fives,
    // which just covers rank 9, so the 7 is never reached.
    EXPECT_EQ(tied->low, 0);
    EXPECT_EQ(tied->high, 5);
}

TEST(QuantileInterval, WidensToWholeBucketsAboveTheExactRange) {
    ValueHistogram large;
    for (std::int32_t i = 0; i < 10; ++i) {
        large.add(1'000'000 + 3 * i);
    }
    // The smallest value, though added last, takes rank 1 and moves the ten close values to ranks
    // 2 to 11.
    large.add(65'535);
    const std::optional<ValueInterval> median = quantileInterval95(large, 0.5);
    ASSERT_TRUE(median);
    // Ranks 2 and 10 of 11: 1,000,000 and 1,000,024, in one bucket of 1024 values.
    EXPECT_LE(median->low, 1'000'000);
    // These two bounds accept any bucket start less than 1024 below the value, without fixing
    // where buckets begin.
    EXPECT_GT(median->low, 1'000'000 - 1024);
    // Rank 10 is really 1,000,024. Values sharing a bucket cannot be told apart, so the high end
    // errs upwards by 3.
    EXPECT_EQ(median->high, 1'000'027) << "the bucket's highest, held to the maximum";

    // Six values are the fewest that give a median interval, and their ranks are 1 and 6, the two
    // extremes.
    const ValueHistogram coarse = histogramOf({1500, 1501, 1502, 1503, 1504, 1505}, 10);
    const std::optional<ValueInterval> cell = quantileInterval95(coarse, 0.5);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->low, 1500) << "steps of 2 above 1023";
    EXPECT_EQ(cell->high, 1505);
}

TEST(MeanInterval, NoneBelowTwoValues) {
    EXPECT_FALSE(skewCorrectedMeanInterval95(ValueHistogram()));
    EXPECT_FALSE(skewCorrectedMeanInterval95(histogramOf({4})));
    EXPECT_TRUE(skewCorrectedMeanInterval95(histogramOf({4, 5})));
}

TEST(MeanInterval, KnownCases) {
    // Without spread the standard error is 0, and the mean must come back as both ends before the
    // skewness divides by that spread.
    const std::optional<Interval> same = skewCorrectedMeanInterval95(histogramOf({9, 9, 9}));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->low, 9.0);
    EXPECT_EQ(same->high, 9.0);

    // No skew: Hall's transformation is the identity, so the normal interval.
    const ValueHistogram even = histogramOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::optional<Interval> normal = skewCorrectedMeanInterval95(even);
    ASSERT_TRUE(normal);
    // The cubed deviations from 5.5 cancel in pairs, so a and b are 0 and the inverse takes its
    // linear branch instead of dividing by a. The ends are about 3.62 and 7.38.
    EXPECT_NEAR(normal->low, 5.5 - even.moments().halfWidth95(), 1e-12);
    EXPECT_NEAR(normal->high, 5.5 + even.moments().halfWidth95(), 1e-12);

    // Skewness 1.353 (moments over n): worked out by hand from Hall's formulas.
    const std::optional<Interval> skewed =
        skewCorrectedMeanInterval95(histogramOf({0, 0, 1, 1, 2, 3, 5, 8, 13, 21}));
    ASSERT_TRUE(skewed);
    // The mean is 5.4, so the interval reaches 3.32 down but 7.48 up: the right skew lengthens the
    // upper side.
    EXPECT_NEAR(skewed->low, 2.0846621120332043, 1e-9);
    EXPECT_NEAR(skewed->high, 12.877643732160742, 1e-9);
}

CubicMoments cubicOf(std::initializer_list<std::int64_t> values) {
    CubicMoments moments;
    for (const std::int64_t value : values) {
        moments.add(value);
    }
    return moments;
}

TEST(MeanInterval, FromExactMomentsAsFromTheHistogram) {
    EXPECT_FALSE(skewCorrectedMeanInterval95(CubicMoments()));
    EXPECT_FALSE(skewCorrectedMeanInterval95(cubicOf({4})));
    // The squares sum to 243 and the sum times the mean is -27 * -9 = 243, so the spread is 0 for
    // negative values too.
    const std::optional<Interval> same = skewCorrectedMeanInterval95(cubicOf({-9, -9, -9}));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->low, -9.0);
    EXPECT_EQ(same->high, -9.0);
    // The hand-worked case above, then the same values shifted and mirrored.
    const std::optional<Interval> skewed =
        skewCorrectedMeanInterval95(cubicOf({0, 0, 1, 1, 2, 3, 5, 8, 13, 21}));
    ASSERT_TRUE(skewed);
    EXPECT_NEAR(skewed->low, 2.0846621120332043, 1e-9);
    EXPECT_NEAR(skewed->high, 12.877643732160742, 1e-9);
    // The shift leaves the deviations alone but makes the raw terms billions in size. They must
    // cancel to a cubed sum of 3714.48, which tests the precision of expanding about the mean.
    const std::optional<Interval> shifted = skewCorrectedMeanInterval95(
        cubicOf({-1000, -1000, -999, -999, -998, -997, -995, -992, -987, -979}));
    ASSERT_TRUE(shifted);
    EXPECT_NEAR(shifted->low, 2.0846621120332043 - 1000, 1e-9);
    EXPECT_NEAR(shifted->high, 12.877643732160742 - 1000, 1e-9);
    // Negating the values flips the sign of the skewness, so the two ends swap places and change
    // sign.
    const std::optional<Interval> mirrored =
        skewCorrectedMeanInterval95(cubicOf({0, 0, -1, -1, -2, -3, -5, -8, -13, -21}));
    ASSERT_TRUE(mirrored);
    EXPECT_NEAR(mirrored->low, -12.877643732160742, 1e-9);
    EXPECT_NEAR(mirrored->high, -2.0846621120332043, 1e-9);

    // Values the histogram keeps exactly give it the same interval.
    ValueHistogram histogram;
    CubicMoments exact;
    for (std::int32_t i = 0; i < 700; ++i) {
        // 97 is prime and does not divide 7919, so only multiples of 97 give outliers: eight of
        // the 700, from 4000 to 4679. The rest fall in 0..300.
        const std::int32_t value = (i * 7919) % 97 == 0 ? 4000 + i : (i * 104'729) % 301;
        histogram.add(value);
        exact.add(value);
    }
    const std::optional<Interval> fromHistogram = skewCorrectedMeanInterval95(histogram);
    const std::optional<Interval> fromMoments = skewCorrectedMeanInterval95(exact);
    ASSERT_TRUE(fromHistogram && fromMoments);
    // Near, not equal: one overload cubes deviations bucket by bucket, the other expands raw sums,
    // and they round differently.
    EXPECT_NEAR(fromMoments->low, fromHistogram->low, 1e-9);
    EXPECT_NEAR(fromMoments->high, fromHistogram->high, 1e-9);
}

TEST(MeanInterval, TheSameForAnyOrderOfMerging) {
    ValueHistogram a;
    ValueHistogram b;
    ValueHistogram c;
    ValueHistogram all;
    for (std::int32_t i = 0; i < 3000; ++i) {
        // Only i = 0 meets the first condition, giving a single outlier of 3,000,000 over values
        // up to 90,000. The products stay within 32 bits, the largest being about 314 million.
        const std::int32_t value = (i * 7919) % 4001 == 0 ? 3'000'000 + i : (i * 104'729) % 90'001;
        (i % 3 == 0 ? a : i % 3 == 1 ? b : c).add(value);
        all.add(value);
    }
    ValueHistogram forwards = a;
    forwards.merge(b);
    forwards.merge(c);
    ValueHistogram backwards = c;
    backwards.merge(b);
    backwards.merge(a);
    const std::optional<Interval> one = skewCorrectedMeanInterval95(all);
    const std::optional<Interval> first = skewCorrectedMeanInterval95(forwards);
    const std::optional<Interval> second = skewCorrectedMeanInterval95(backwards);
    ASSERT_TRUE(one && first && second);
    // Exact equality is deliberate: a rounding difference that depended on the order of merging
    // would fail here.
    EXPECT_EQ(first->low, one->low);
    EXPECT_EQ(first->high, one->high);
    EXPECT_EQ(second->low, one->low);
    EXPECT_EQ(second->high, one->high);
    EXPECT_GT(one->high - all.moments().mean(), all.moments().mean() - one->low)
        << "a long right tail reaches further up";
    for (const double fraction : {0.5, 0.9}) {
        const std::optional<ValueInterval> whole = quantileInterval95(all, fraction);
        const std::optional<ValueInterval> merged = quantileInterval95(backwards, fraction);
        ASSERT_TRUE(whole && merged);
        EXPECT_EQ(whole->low, merged->low);
        EXPECT_EQ(whole->high, merged->high);
    }
}

TEST(ProportionInterval, EndsExactlyAtNoneAndAll) {
    // Thirds, sevenths and tenths have no exact binary form, so these sizes would reveal an end
    // that rounding leaves just off 0 or 1. The opposite end must stay clear of it even for a
    // single trial.
    for (const std::uint64_t whole : {1U, 3U, 7U, 10U, 100U, 1000U, 200'000U}) {
        const Interval none = proportionInterval95(0, whole);
        EXPECT_EQ(none.low, 0.0) << whole;
        EXPECT_GT(none.high, 0.0) << whole;
        const Interval all = proportionInterval95(whole, whole);
        EXPECT_EQ(all.high, 1.0) << whole;
        EXPECT_LT(all.low, 1.0) << whole;
    }
}

}  // namespace
}  // namespace quorb
