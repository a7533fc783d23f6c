#pragma once

#include <cstdint>
#include <optional>

#include "sim/stats/moments.h"
#include "sim/stats/proportion_interval.h"
#include "sim/stats/value_histogram.h"

namespace quorb {

/// The 95% interval of the mean by Hall's skewness-removing transformation of the studentized
/// mean, from the exact count, sum and sum of squares and the histogram's third moment (each
/// value above the exact range taken as its bucket's lowest). Needs no draws, so equal
/// histograms give equal intervals. None below 2 values.
std::optional<Interval> skewCorrectedMeanInterval95(const ValueHistogram& values);

/// The same interval from exact moments and sum of cubes, for values of any size.
std::optional<Interval> skewCorrectedMeanInterval95(const CubicMoments& values);

/// Ranks (1 for the smallest value) of the order statistics that hold a quantile.
struct RankInterval {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};

/// The ranks low < high of count values whose order statistics hold the population's quantile
/// of that fraction (0 < fraction < 1) with probability at least 95%, from the binomial law:
/// low is the largest with P(Binomial(count, fraction) < low) <= 2.5%, high the smallest with
/// P(Binomial(count, fraction) >= high) <= 2.5%. None when either falls outside 1..count (a
/// median needs 6 values, a 90th percentile 36).
std::optional<RankInterval> quantileRanks95(std::uint64_t count, double fraction);

/// Values read from a histogram; an interval's ends.
struct ValueInterval {
    std::int32_t low = 0;
    std::int32_t high = 0;
};

/// The values of ranks low and high: for a value above the exact range the lowest value of
/// its bucket at the low end and the highest (at most the maximum) at the high end, so the
/// interval holds the exact order statistics. Both ranks must lie in 1..count.
ValueInterval valuesOfRanks(const ValueHistogram& values, RankInterval ranks);

/// The distribution-free 95% interval of the quantile of that fraction (nearest rank, as
/// ValueHistogram::percentile), from quantileRanks95; none when it gives no ranks.
std::optional<ValueInterval> quantileInterval95(const ValueHistogram& values, double fraction);

}  // namespace quorb
