#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "sim/stats/value_histogram.h"

namespace quorb {

/// The random permutations a test of several groups draws.
inline constexpr std::uint64_t kPermutations = 999;
/// The seed of the generator that draws them, so that a test gives the same p every time.
inline constexpr std::uint64_t kPermutationSeed = 0x5eed'7e57'0b1e'55edULL;
/// The most values a test permutes: beyond them it would cost minutes and gigabytes.
inline constexpr std::uint64_t kMostPermuted = std::uint64_t{1} << 24U;

/// Whether the means of several groups differ: a permutation test of the between-groups sum
/// of squares, sum n (mean - pooled mean)^2, over random reassignments of the pooled values to
/// groups of the same sizes. Its level holds whatever the values' distribution, as long as the
/// groups' values are exchangeable when the means are all alike.
struct PermutationTest {
    std::size_t groups = 0;          ///< groups of one value or more
    std::uint64_t values = 0;        ///< in those groups
    bool tooMany = false;            ///< more values than kMostPermuted: not tested
    std::uint64_t permutations = 0;  ///< drawn; 0 when not tested
    std::uint64_t atLeast = 0;       ///< of those, with a statistic at least the observed one
    /// (atLeast + 1) / (permutations + 1), never below the chance of the observed split;
    /// NaN when not tested (fewer than 2 groups, or too many values).
    double p = std::numeric_limits<double>::quiet_NaN();
    /// The Monte Carlo standard error of p, sqrt(p (1 - p) / permutations); NaN untested.
    double monteCarloError = std::numeric_limits<double>::quiet_NaN();
};

/// The test of the groups' histograms (empty ones are no group), from their buckets alone:
/// each value is taken at the middle of its bucket, and permutations are drawn by a PCG32
/// seeded with kPermutationSeed, so the result depends on the counts and the group order
/// only. With no spread at all, p is 1.
PermutationTest meanPermutationTest(std::span<const ValueHistogram* const> groups,
                                    std::uint64_t permutations = kPermutations);

}  // namespace quorb
