#include "sim/stats/mean_permutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quorb {
namespace {

using Rows = std::vector<std::vector<std::int32_t>>;

std::vector<ValueHistogram> histogramsOf(const Rows& rows, int exactBits = 10) {
    std::vector<ValueHistogram> histograms;
    for (const std::vector<std::int32_t>& row : rows) {
        histograms.emplace_back(exactBits);
        for (const std::int32_t value : row) {
            histograms.back().add(value);
        }
    }
    return histograms;
}

PermutationTest testOf(const std::vector<ValueHistogram>& histograms,
                       std::uint64_t permutations = kPermutations) {
    std::vector<const ValueHistogram*> groups;
    groups.reserve(histograms.size());
    for (const ValueHistogram& histogram : histograms) {
        groups.push_back(&histogram);
    }
    return meanPermutationTest(groups, permutations);
}

// sum S^2 / n of the values' sums by group, each value's group given by labels.
double statistic(const std::vector<std::int32_t>& values, const std::vector<std::size_t>& labels,
                 std::size_t groups) {
    std::vector<double> sums(groups);
    std::vector<double> sizes(groups);
    for (std::size_t i = 0; i < values.size(); ++i) {
        sums[labels[i]] += values[i];
        sizes[labels[i]] += 1;
    }
    double total = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        total += sums[g] * sums[g] / sizes[g];
    }
    return total;
}

// The exact permutation p: the share of all distinct assignments of the values to groups of
// the rows' sizes whose statistic is at least the observed one.
double exactP(const Rows& rows) {
    std::vector<std::int32_t> values;
    std::vector<std::size_t> labels;
    for (std::size_t g = 0; g < rows.size(); ++g) {
        values.insert(values.end(), rows[g].begin(), rows[g].end());
        labels.insert(labels.end(), rows[g].size(), g);
    }
    const double observed = statistic(values, labels, rows.size());
    double assignments = 0;
    double atLeast = 0;
    do {
        assignments += 1;
        atLeast += statistic(values, labels, rows.size()) >= observed * (1 - 1e-12) ? 1 : 0;
    } while (std::next_permutation(labels.begin(), labels.end()));
    return atLeast / assignments;
}

TEST(MeanPermutation, AgreesWithTheExactPermutationPValueOfSmallRows) {
    const Rows cases[] = {
        {{1, 2}, {3, 4, 5}, {2, 9, 4}},     // 560 assignments
        {{0, 0, 1}, {0, 7}, {0, 0, 0, 3}},  // many ties
        {{5, 6, 7}, {5, 6, 8}, {6, 5, 7}},  // alike
        {{1, 1, 1, 2}, {40, 41, 39, 40}},   // apart: the observed split is the most extreme
    };
    for (const Rows& rows : cases) {
        const PermutationTest test = testOf(histogramsOf(rows), 40'000);
        const double exact = exactP(rows);
        EXPECT_EQ(test.groups, rows.size());
        EXPECT_EQ(test.permutations, 40'000U);
        // The Monte Carlo estimate lies within 4 standard errors (and, being seeded, always
        // the same distance) of the exact p.
        const double error = std::sqrt(exact * (1 - exact) / 40'000) + 1.0 / 40'001;
        EXPECT_NEAR(test.p, exact, 4 * error) << "exact " << exact;
        EXPECT_NEAR(test.monteCarloError, std::sqrt(test.p * (1 - test.p) / 40'000), 1e-15);
    }
}

TEST(MeanPermutation, RowsThatCannotDifferGiveALargePAndClearlyDifferentOnesATinyOne) {
    Rows alike(6);
    Rows apart(6);
    for (std::size_t g = 0; g < alike.size(); ++g) {
        for (std::int32_t i = 0; i < 200; ++i) {
            // The same heavy-tailed values in every row.
            alike[g].push_back(i % 50 == 0 ? 90'000 + i : i % 7);
            apart[g].push_back(static_cast<std::int32_t>(g) * 100 + i % 7);
        }
    }
    const PermutationTest same = testOf(histogramsOf(alike));
    EXPECT_EQ(same.groups, 6U);
    EXPECT_EQ(same.values, 1200U);
    EXPECT_GT(same.p, 0.9) << "identical rows are as alike as rows get";
    const PermutationTest different = testOf(histogramsOf(apart));
    EXPECT_EQ(different.atLeast, 0U);
    EXPECT_EQ(different.p, 1.0 / (kPermutations + 1)) << "the smallest p there is";
    EXPECT_NEAR(different.monteCarloError,
                std::sqrt(different.p * (1 - different.p) / kPermutations), 1e-15);
}

TEST(MeanPermutation, DependsOnTheMergedCountsAloneAndAlwaysGivesTheSame) {
    const Rows pieces{{3, 90'000, 4, 4}, {0, 1, 2}, {1'500'000, 8}, {6, 6, 7, 2'000}};
    // Each row merged from all the pieces, in a different order for each try.
    const auto rowsMerged = [&](std::vector<std::size_t> order) {
        std::vector<ValueHistogram> rows;
        for (std::size_t row = 0; row < 3; ++row) {
            rows.emplace_back(10);
            for (const std::size_t piece : order) {
                ValueHistogram part(10);
                for (const std::int32_t value : pieces[piece]) {
                    part.add(value * static_cast<std::int32_t>(row + 1));
                }
                rows.back().merge(part);
            }
            std::rotate(order.begin(), order.begin() + 1, order.end());
        }
        return rows;
    };
    const PermutationTest first = testOf(rowsMerged({0, 1, 2, 3}));
    for (const std::vector<std::size_t>& order :
         {std::vector<std::size_t>{3, 2, 1, 0}, {1, 3, 0, 2}, {0, 1, 2, 3}}) {
        const PermutationTest again = testOf(rowsMerged(order));
        EXPECT_EQ(again.atLeast, first.atLeast);
        EXPECT_EQ(again.p, first.p);
        EXPECT_EQ(again.monteCarloError, first.monteCarloError);
    }
    EXPECT_GT(first.atLeast, 0U);
    EXPECT_LT(first.atLeast, kPermutations);
}

TEST(MeanPermutation, EdgeCases) {
    // One row, or none: nothing to compare. Empty histograms are no rows.
    const PermutationTest one = testOf(histogramsOf({{1, 2, 3}, {}}));
    EXPECT_EQ(one.groups, 1U);
    EXPECT_EQ(one.permutations, 0U);
    EXPECT_TRUE(std::isnan(one.p));
    EXPECT_TRUE(std::isnan(one.monteCarloError));
    EXPECT_TRUE(std::isnan(testOf({}).p));

    // Rows of one game each: every assignment gives the same sums of squares.
    const PermutationTest singles = testOf(histogramsOf({{1}, {50}, {7}, {3'000'000}}));
    EXPECT_EQ(singles.groups, 4U);
    EXPECT_EQ(singles.p, 1.0);
    // A row of one game beside larger ones takes part like any other.
    const PermutationTest mixed = testOf(histogramsOf({{90}, {1, 2, 1, 2}, {2, 1, 1, 2}}));
    EXPECT_EQ(mixed.groups, 3U);
    EXPECT_LT(mixed.p, 0.2) << "the lone 90 stands out: 1 assignment in 9 puts it alone";

    // No spread: p is 1, without a draw.
    const PermutationTest flat = testOf(histogramsOf({{4, 4}, {4}, {4, 4, 4}}));
    EXPECT_EQ(flat.atLeast, kPermutations);
    EXPECT_EQ(flat.p, 1.0);
    EXPECT_EQ(flat.monteCarloError, 0.0);

    // Too many games to permute: the test says so and gives no p.
    std::vector<ValueHistogram> huge(2, ValueHistogram(10));
    ASSERT_TRUE(huge[0].restoreBucket(5, kMostPermuted));
    ASSERT_TRUE(huge[0].restoreTotals(
        Moments::restored(kMostPermuted, WideInt{5} * kMostPermuted, WideInt{25} * kMostPermuted),
        5));
    huge[1].add(6);
    const PermutationTest tooMany = testOf(huge);
    EXPECT_TRUE(tooMany.tooMany);
    EXPECT_EQ(tooMany.values, kMostPermuted + 1);
    EXPECT_EQ(tooMany.permutations, 0U);
    EXPECT_TRUE(std::isnan(tooMany.p));
}

}  // namespace
}  // namespace quorb
