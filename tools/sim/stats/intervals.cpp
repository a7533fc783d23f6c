#include "sim/stats/intervals.h"

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <cmath>

#include "sim/stats/boost_policy.h"

namespace quorb {

namespace {
constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 0.975
constexpr long double kTail = 0.025L;       // each side's share of an equal-tailed 95%

// In long double, so that a tail that differs from 2.5% in the 17th digit still ranks right.
using Binomial = boost::math::binomial_distribution<long double, MathPolicy>;

// Hall's interval from n >= 2 values' mean and the sums of their squared and cubed deviations
// from it.
Interval hallInterval95(long double n, long double mean, long double spread, long double cubes) {
    const long double standardError = std::sqrt(spread / (n - 1) / n);
    if (standardError == 0) {
        return Interval{static_cast<double>(mean), static_cast<double>(mean)};
    }
    const long double second = spread / n;
    const long double skewness = cubes / n / (second * std::sqrt(second));
    // Hall (1992): g(t) = t + a t^2 + a^2 t^3 / 3 + b, with a = skewness / (3 sqrt n) and
    // b = skewness / (6 sqrt n), is nearly normal for the studentized mean t and, unlike
    // an Edgeworth correction, increasing in t, so it inverts with a cube root.
    const long double a = skewness / (3 * std::sqrt(n));
    const long double b = skewness / (6 * std::sqrt(n));
    const auto inverse = [&](long double y) {
        return std::fabs(a) < 1e-12L ? y - b : (std::cbrt(1 + 3 * a * (y - b)) - 1) / a;
    };
    const long double low = mean - standardError * inverse(kZ95);
    const long double high = mean - standardError * inverse(-kZ95);
    return Interval{static_cast<double>(low), static_cast<double>(high)};
}

// A rank to walk from: Boost's quantile of the law, kept within 0..count (NaN gives 0).
std::uint64_t rankNear(long double quantile, std::uint64_t count) {
    return quantile >= 1
               ? static_cast<std::uint64_t>(std::min(quantile, static_cast<long double>(count)))
               : 0;
}
}  // namespace

std::optional<Interval> skewCorrectedMeanInterval95(const ValueHistogram& values) {
    const std::uint64_t count = values.count();
    if (count < 2) {
        return std::nullopt;
    }
    const Moments& moments = values.moments();
    const auto n = static_cast<long double>(count);
    const long double sum = static_cast<long double>(moments.sum());
    const long double mean = sum / n;
    const long double spread =
        std::max(0.0L, static_cast<long double>(moments.squares()) - sum * sum / n);
    long double cubes = 0;
    for (const ValueHistogram::Bucket& bucket : values.filledBuckets()) {
        const long double d = static_cast<long double>(bucket.lowest) - mean;
        cubes += static_cast<long double>(bucket.count) * d * d * d;
    }
    return hallInterval95(n, mean, spread, cubes);
}

std::optional<Interval> skewCorrectedMeanInterval95(const CubicMoments& values) {
    const std::uint64_t count = values.count();
    if (count < 2) {
        return std::nullopt;
    }
    const Moments& moments = values.moments();
    const auto n = static_cast<long double>(count);
    const long double sum = static_cast<long double>(moments.sum());
    const long double squares = static_cast<long double>(moments.squares());
    const long double mean = sum / n;
    const long double spread = std::max(0.0L, squares - sum * mean);
    // The sum of (v - mean)^3 is that of v^3, less 3 mean times that of v^2, plus 2 n mean^3.
    const long double cubes =
        static_cast<long double>(values.cubes()) - 3 * mean * squares + 2 * n * mean * mean * mean;
    return hallInterval95(n, mean, spread, cubes);
}

std::optional<RankInterval> quantileRanks95(std::uint64_t count, double fraction) {
    if (count == 0 || !(fraction > 0 && fraction < 1)) {
        return std::nullopt;
    }
    const Binomial law(static_cast<long double>(count), fraction);
    const auto below = [&](std::uint64_t rank) {  // P(B < rank)
        return rank == 0 ? 0.0L : cdf(law, static_cast<long double>(rank - 1));
    };
    const auto atLeast = [&](std::uint64_t rank) {  // P(B >= rank)
        return rank == 0 ? 1.0L : cdf(complement(law, static_cast<long double>(rank - 1)));
    };
    // Boost's quantiles, rounded outwards, land on the ranks or next to them; the steps make
    // each rank the one its definition asks for.
    std::uint64_t low = std::min(count, rankNear(quantile(law, kTail), count) + 1);
    while (low < count && below(low + 1) <= kTail) {
        ++low;
    }
    while (low > 0 && below(low) > kTail) {
        --low;
    }
    std::uint64_t high = rankNear(quantile(complement(law, kTail)), count) + 1;
    while (high > 1 && atLeast(high - 1) <= kTail) {
        --high;
    }
    while (high <= count && atLeast(high) > kTail) {
        ++high;
    }
    if (low < 1 || high > count) {
        return std::nullopt;
    }
    return RankInterval{low, high};
}

ValueInterval valuesOfRanks(const ValueHistogram& values, RankInterval ranks) {
    ValueInterval found;
    std::uint64_t seen = 0;
    bool lowFound = false;
    for (const ValueHistogram::Bucket& bucket : values.filledBuckets()) {
        seen += bucket.count;
        if (!lowFound && seen >= ranks.low) {
            found.low = bucket.lowest;
            lowFound = true;
        }
        if (seen >= ranks.high) {
            found.high = std::min(bucket.highest, values.maximum());
            break;
        }
    }
    return found;
}

std::optional<ValueInterval> quantileInterval95(const ValueHistogram& values, double fraction) {
    const std::optional<RankInterval> ranks = quantileRanks95(values.count(), fraction);
    if (!ranks) {
        return std::nullopt;
    }
    return valuesOfRanks(values, *ranks);
}

}  // namespace quorb
