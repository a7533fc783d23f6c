#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/stats/moments.h"
#include "sim/stats/proportion_interval.h"

namespace quorb {

/// P(Z <= x) of a standard normal Z, accurate in both tails.
double normalCdf(double x);

/// P(X >= x) of a chi-square X on df > 0 degrees of freedom.
double chiSquareUpperTail(double x, double df);

/// P(X >= f) of an F-distributed X on df1, df2 > 0 degrees of freedom.
double fUpperTail(double f, double df1, double df2);

/// The two-sided exact McNemar p value of b and c discordant seeds: twice the binomial tail
/// of min(b, c) in b + c trials of one half, at most 1; 1 with no discordant seed.
double mcnemarP(std::uint64_t b, std::uint64_t c);

/// Below this many values pairedMeanP reads its statistic against Student's t, from it on
/// against the normal law, which it then all but equals.
inline constexpr std::uint64_t kPairedNormalSeeds = 1000;

/// The two-sided p value that paired differences have mean 0, from t = mean / standard error:
/// against Student's t on n - 1 degrees of freedom below kPairedNormalSeeds values, else the
/// normal law. Either needs the mean to be near normal, which with tithes as heavy-tailed as
/// quorb's takes a thousand values or more. NaN below 2 values; with no spread, 1 when every
/// difference is 0 and 0 otherwise.
double pairedMeanP(const Moments& differences);

/// The fewest seeds for which pairedMeanInterval95 gives an interval: measured on fresh seeds,
/// its coverage of the true mean difference of tithes and scores was 93% to 95% from 3000
/// seeds on, but 90% at 1000 and 86% at 300 for patient against help.
inline constexpr std::uint64_t kPairedIntervalSeeds = 3000;

/// Whether a mean of that many paired differences gets an interval that holds.
bool pairedIntervalHolds(std::uint64_t seeds);

/// The skew-corrected 95% interval of the mean difference (skewCorrectedMeanInterval95) where
/// pairedIntervalHolds(differences.count()); else none.
std::optional<Interval> pairedMeanInterval95(const CubicMoments& differences);

/// Holm's step-down adjustment of p values, in their order: monotone in the p values and at
/// most 1. NaN values are no test: they stay NaN and do not count among the tests.
std::vector<double> holmAdjusted(std::span<const double> p);

/// Whether the means of several groups differ: Welch's F test, which unlike Cochran's Q read as
/// a chi-square stays honest for small groups of very unequal variance, but not for means far
/// from normal (heavy tails): meanPermutationTest holds its level there.
struct Heterogeneity {
    std::size_t groups = 0;   ///< groups tested
    std::size_t skipped = 0;  ///< groups left out: fewer than 2 values, or no spread
    double q = 0;             ///< Cochran's chi-square, sum of w (mean - weighted mean)^2
    double f = 0;             ///< Welch's F
    double df1 = 0;
    double df2 = 0;
    double p = 0;  ///< NaN, as are q, f and df2, when fewer than 2 groups are tested
};
/// Groups of fewer than 2 values or no spread have no usable weight and are left out.
Heterogeneity welchHeterogeneity(std::span<const Moments> groups);

}  // namespace quorb
