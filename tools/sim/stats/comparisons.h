#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/stats/moments.h"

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

/// The two-sided p value that paired differences have mean 0, from z = mean / standard error
/// and the normal approximation, which needs the mean to be near normal: with tithes as
/// heavy-tailed as quorb's, a thousand values or more. NaN below 2 values; with no spread, 1
/// when every difference is 0 and 0 otherwise.
double pairedMeanP(const Moments& differences);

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
