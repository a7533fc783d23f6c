/*
 * Checks the exact sums and the figures drawn from them: mean and interval against hand-worked
 * values, then sums far beyond 64 bits, then cubes under merging and at the edge of overflow.
 * Large states are reached by repeated merging or by restored, since adding that many values one
 * by one would take too long. WideInt results are compared inside EXPECT_TRUE.
 */
#include "sim/stats/moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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

    Moments same;
    for (int i = 0; i < 5; ++i) {
        same.add(-3);
    }
    // Squares 45 less (-15) * (-15) / 5 = 45 leave exactly 0.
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
        // The first pass takes part's 2 values and the other 31 double them, giving 2 * 2^31 =
        // 2^32. Merging total into itself works because each field is read and written on its own.
        total.merge(total.count() == 0 ? part : total);  // doubles: 2^33 values in the end
    }
    EXPECT_EQ(total.count(), std::uint64_t{1} << 32);
    EXPECT_TRUE(total.sum() == 0);
    EXPECT_TRUE(total.squares() == static_cast<WideInt>(kLargest) * kLargest * (WideInt{1} << 32));
    // With a sum of 0 the variance is almost kLargest squared, and the root of 2^32 values is
    // 65536. Dividing by n - 1 instead of n shifts the result by about 1e-5, well inside the
    // tolerance.
    EXPECT_NEAR(total.halfWidth95(), 1.959963984540054 * kLargest / 65536.0, 1e-3);
}

TEST(CubicMoments, KeepTheCubesExactlyInAnyOrderOfMerging) {
    constexpr std::int64_t kLargest = 0x7fffffff;
    CubicMoments a;
    CubicMoments b;
    for (const std::int64_t value : {-kLargest, std::int64_t{3}, std::int64_t{-2}}) {
        a.add(value);
    }
    b.add(kLargest);
    b.add(kLargest);
    CubicMoments forwards = a;
    forwards.merge(b);
    CubicMoments backwards = b;
    backwards.merge(a);
    // One negative and two positive cubes of kLargest leave one, and 3 and -2 add 27 - 8.
    const WideInt cube = static_cast<WideInt>(kLargest) * kLargest * kLargest;
    for (const CubicMoments& merged : {forwards, backwards}) {
        EXPECT_EQ(merged.count(), 5U);
        EXPECT_TRUE(merged.moments().sum() == kLargest + 1);
        EXPECT_TRUE(merged.cubes() == cube + 27 - 8);
    }
    const CubicMoments restored = CubicMoments::restored(forwards.moments(), forwards.cubes());
    EXPECT_TRUE(restored.cubes() == forwards.cubes());
    EXPECT_TRUE(restored.moments().squares() == forwards.moments().squares());
}

TEST(CubicMoments, RefuseAMergeWhoseCubesOverflow) {
    constexpr WideInt kTop = ~(WideInt{1} << 127);  // 2^127 - 1
    Moments few;
    few.add(1);
    const CubicMoments nearTop = CubicMoments::restored(few, kTop - 1);
    const CubicMoments one = CubicMoments::restored(few, 1);
    const CubicMoments two = CubicMoments::restored(few, 2);
    EXPECT_TRUE(nearTop.fitsWith(one)) << "up to 2^127 - 1 fits";
    EXPECT_FALSE(nearTop.fitsWith(two));
    EXPECT_FALSE(two.fitsWith(nearTop)) << "either way round";
    // This is -2^127 + 1, one above the lowest value of the type, so adding -1 still fits and -2
    // does not.
    const CubicMoments nearBottom = CubicMoments::restored(few, -kTop);
    EXPECT_TRUE(nearBottom.fitsWith(CubicMoments::restored(few, -1)));
    EXPECT_FALSE(nearBottom.fitsWith(CubicMoments::restored(few, -2)));
    // The cubes are 0 here, so the refusal can come only from the sum, kTop + 1.
    EXPECT_FALSE(CubicMoments::restored(Moments::restored(1, kTop, 1), 0)
                     .fitsWith(CubicMoments::restored(Moments::restored(1, 1, 1), 0)))
        << "the moments' own sums are checked too";
}

}  // namespace
}  // namespace quorb
