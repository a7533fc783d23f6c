/*
 * Checks the histogram from adding values through percentiles and merging to saving and restoring
 * its buckets. Most cases use the default 16 exact bits, so values below 65536 have a bucket each
 * and larger ones share steps. Restoring goes in two stages: buckets first, then totals, which are
 * accepted only if they agree with the buckets.
 */
#include "sim/stats/value_histogram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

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
    // The rank is ceil(0.01 * 10) = 1, the smallest value.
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
    // 1,000,000 lies between 2^19 and 2^20, where a step is 1024 wide, so the percentile gives the
    // step's lowest value, 976 * 1024 = 999,424.
    const std::int64_t million = values.percentile(0.75);
    EXPECT_LE(million, 1'000'000);
    EXPECT_GT(million, 1'000'000 * 0.998);
    EXPECT_EQ(values.maximum(), 123'456'789) << "the maximum is exact";
    // Both fractions reach rank 4 of 4, as ceil(3.96) is 4.
    EXPECT_EQ(values.percentile(1.0), values.percentile(0.99));
}

TEST(ValueHistogram, MergingEqualsAddingEverythingToOne) {
    ValueHistogram all;
    ValueHistogram left;
    ValueHistogram right;
    for (int v = 0; v < 1000; ++v) {
        // The values run past 65,536 (v = 12 gives 95,028), so exact and stepped buckets are both
        // merged.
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

TEST(ValueHistogram, MergingHistogramsOfOtherBucketsIsAFaultOfTheProgram) {
    ValueHistogram fine(16);
    ValueHistogram coarse(10);
    coarse.add(5);
    EXPECT_THROW(fine.merge(coarse), std::logic_error);
    // The bucket sizes are compared before the early return for an empty histogram.
    EXPECT_THROW(coarse.merge(ValueHistogram(16)), std::logic_error) << "even an empty one";
    EXPECT_EQ(fine.count(), 0U) << "nothing merged";
    EXPECT_EQ(coarse.count(), 1U);
}

TEST(ValueHistogram, BucketsGoOutAndComeBackExactly) {
    ValueHistogram values;
    for (const std::int32_t v : {0, 3, 3, 65'535, 65'536, 1'000'000, 0x7fffffff}) {
        values.add(v);
    }
    const auto filled = values.filledBuckets();
    ASSERT_EQ(filled.size(), 6U);
    EXPECT_EQ(filled[1].lowest, 3);
    EXPECT_EQ(filled[1].highest, 3);
    EXPECT_EQ(filled[1].count, 2U);
    EXPECT_EQ(filled[3].lowest, 65'536);
    // A step here is 2^(16 - 9) = 128 values wide.
    EXPECT_EQ(filled[3].highest, 65'536 + 127) << "512 steps between 2^16 and 2^17";
    // The last bucket has no next one to end it, so its highest value is the largest 32-bit value.
    EXPECT_EQ(filled[5].highest, 0x7fffffff);

    ValueHistogram restored;
    for (const auto& bucket : filled) {
        ASSERT_TRUE(restored.restoreBucket(bucket.lowest, bucket.count));
    }
    // A refusal leaves the moments and maximum unset, so the right totals can still be given next.
    EXPECT_FALSE(restored.restoreTotals(values.moments(), 17)) << "the maximum is in no bucket";
    ASSERT_TRUE(restored.restoreTotals(values.moments(), values.maximum()));
    EXPECT_EQ(restored.percentile(0.6), values.percentile(0.6));
    EXPECT_FALSE(ValueHistogram().restoreBucket(65'537, 1)) << "no bucket starts there";
    ValueHistogram wrongCount;
    ASSERT_TRUE(wrongCount.restoreBucket(3, 1));
    // The maximum matches the bucket, but 1 restored value does not match a count of 7.
    EXPECT_FALSE(wrongCount.restoreTotals(values.moments(), 3));
}

}  // namespace
}  // namespace quorb
