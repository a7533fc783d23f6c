#include "sim/stats/proportion_interval.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sim/stats/ending_pairs.h"

namespace quorb {
namespace {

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
    for (const Case& c : cases) {
        const Interval interval = proportionInterval95(c.part, c.whole);
        EXPECT_NEAR(interval.low, c.low, 1e-6) << c.part << "/" << c.whole;
        EXPECT_NEAR(interval.high, c.high, 1e-6) << c.part << "/" << c.whole;
    }
    EXPECT_EQ(proportionInterval95(0, 0).high, 0.0);
}

// Newcombe's method 10, worked out apart from the program from the Wilson intervals above.
TEST(RateDifferenceInterval, NewcombesHybridScoreForPairedRates) {
    struct Case {
        EndingPairs seeds;  // both, first only, second only, neither
        double low;
        double high;
    };
    const Case cases[] = {
        {{20, 5, 15, 60}, 0.014201362431797093, 0.18450028639352134},
        {{20, 15, 5, 60}, -0.18450028639352134, -0.014201362431797093},  // the mirror
        {{0, 0, 0, 10}, -0.2775327998628892, 0.2775327998628892},        // never: no margin
        {{0, 10, 0, 0}, -1.0, -0.6075093504305242},                      // kept within -1
        {{3, 0, 7, 0}, 0.2889428910031728, 0.8922087325936989},
    };
    for (const Case& c : cases) {
        const Interval interval = rateDifferenceInterval95(c.seeds);
        EXPECT_NEAR(interval.low, c.low, 1e-12) << c.seeds.both << " " << c.seeds.firstOnly;
        EXPECT_NEAR(interval.high, c.high, 1e-12) << c.seeds.both << " " << c.seeds.firstOnly;
    }
    const Interval none = rateDifferenceInterval95(EndingPairs{});
    EXPECT_EQ(none.low, 0.0);
    EXPECT_EQ(none.high, 0.0);
}

}  // namespace
}  // namespace quorb
