#include "sim/stats/proportion_interval.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace quorb
