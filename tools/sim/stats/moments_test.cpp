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
        total.merge(total.count() == 0 ? part : total);  // doubles: 2^33 values in the end
    }
    EXPECT_EQ(total.count(), std::uint64_t{1} << 32);
    EXPECT_TRUE(total.sum() == 0);
    EXPECT_TRUE(total.squares() == static_cast<WideInt>(kLargest) * kLargest * (WideInt{1} << 32));
    EXPECT_NEAR(total.halfWidth95(), 1.959963984540054 * kLargest / 65536.0, 1e-3);
}

}  // namespace
}  // namespace quorb
