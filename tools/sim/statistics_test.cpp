#include "statistics.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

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
    EXPECT_EQ(values.percentile(0.25), 65'535) << "exact below 65536";
    EXPECT_EQ(values.percentile(0.5), 65'536);
    const std::int64_t million = values.percentile(0.75);
    EXPECT_LE(million, 1'000'000);
    EXPECT_GT(million, 1'000'000 * 0.998);
    EXPECT_EQ(values.maximum(), 123'456'789) << "the maximum is exact";
    EXPECT_EQ(values.percentile(1.0), values.percentile(0.99));
}

TEST(ValueHistogram, MergingEqualsAddingEverythingToOne) {
    ValueHistogram all;
    ValueHistogram left;
    ValueHistogram right;
    for (int v = 0; v < 1000; ++v) {
        const std::int64_t value = (v * 7919) % 100'003;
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

TEST(PolicyTally, CountsEndingsAndSumsTheTallies) {
    PolicyTally statistics;
    GameResult offered;
    offered.ending = GameResult::Ending::offered;
    offered.score = 5000;
    offered.deepestLevel = 65;
    offered.answered = 3;
    GameResult died;
    died.score = 10;
    died.deepestLevel = 2;
    died.ignored = 1;
    died.sacrificeWorth = 7;
    statistics.add(offered, 0);
    statistics.add(died, 0);
    statistics.add(died, 0);
    EXPECT_EQ(statistics.games(), 3U);
    EXPECT_EQ(statistics.endings[0], 1U);
    EXPECT_EQ(statistics.endings[1], 2U);
    EXPECT_EQ(statistics.endings[2], 0U);
    EXPECT_EQ(statistics.scores.moments().sum(), 5020);
    EXPECT_EQ(statistics.answered.sum(), 3);
    EXPECT_EQ(statistics.ignored.sum(), 2);
    EXPECT_EQ(statistics.sacrificeWorth.sum(), 14);
    EXPECT_EQ(statistics.deepest.countBetween(61, 65), 1U);
}

}  // namespace
}  // namespace quorb
