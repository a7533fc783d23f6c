#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/reckoning.h"
#include "statistics.h"

namespace quorb {

/// How often one ending happens under two policies on the same seeds: the paired table of a
/// McNemar test.
struct EndingPairs {
    std::uint64_t both = 0;        ///< seeds where both policies end that way
    std::uint64_t firstOnly = 0;   ///< seeds where only the first does
    std::uint64_t secondOnly = 0;  ///< seeds where only the second does
    std::uint64_t neither = 0;

    void merge(const EndingPairs& other);
    std::uint64_t count() const { return both + firstOnly + secondOnly + neither; }
};

/// Two policies played on the same seeds, the second measured against the first. Every
/// figure is a count or an exact sum, so merging in any order gives the same figures.
class PairTally {
  public:
    /// The two policies' games on one seed.
    void add(const GameResult& first, const GameResult& second);
    void merge(const PairTally& other);

    std::uint64_t seeds() const { return better_ + same_ + worse_; }
    /// Seeds where the second's tithe is above the first's.
    std::uint64_t better() const { return better_; }
    std::uint64_t same() const { return same_; }
    std::uint64_t worse() const { return worse_; }
    /// The second's score less the first's, one value per seed.
    const Moments& scoreDifference() const { return scoreDifference_; }
    /// The second's tithe less the first's, one value per seed.
    const Moments& titheDifference() const { return titheDifference_; }
    const EndingPairs& ending(Ending ending) const {
        return endings_[static_cast<std::size_t>(ending)];
    }

  private:
    std::uint64_t better_ = 0;
    std::uint64_t same_ = 0;
    std::uint64_t worse_ = 0;
    Moments scoreDifference_;
    Moments titheDifference_;
    std::array<EndingPairs, kEndings.size()> endings_{};
};

/// P(Z <= x) of a standard normal Z, accurate in both tails.
double normalCdf(double x);

/// The regularized upper incomplete gamma Q(a, x) for a > 0, x >= 0; NaN outside.
double upperGammaRatio(double a, double x);

/// The regularized incomplete beta I_x(a, b) for a, b > 0, 0 <= x <= 1; NaN outside.
double betaRatio(double a, double b, double x);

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
/// a chi-square stays honest for small groups of very unequal variance.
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
