#include "sim/stats/intervals.h"

#include <cmath>
#include <numbers>

namespace quorb {

namespace {
constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 0.975
constexpr long double kTail = 0.025L;       // each side's share of an equal-tailed 95%
// Binomial terms farther than this many standard deviations from the mean are below 1e-30
// of the whole, so walking the window instead of 0..n loses nothing that can move a rank.
constexpr long double kWindow = 12;

// lgamma would do, but it writes the global signgam, which threads may race on.
long double logFactorial(std::uint64_t k) {
    if (k < 16) {
        long double sum = 0;
        for (std::uint64_t i = 2; i <= k; ++i) {
            sum += std::log(static_cast<long double>(i));
        }
        return sum;
    }
    const auto x = static_cast<long double>(k);
    const long double x2 = x * x;
    return x * std::log(x) - x + 0.5L * std::log(2 * std::numbers::pi_v<long double> * x) +
           1 / (12 * x) - 1 / (360 * x * x2) + 1 / (1260 * x * x2 * x2);
}

long double binomialTerm(std::uint64_t n, std::uint64_t k, long double p) {
    const auto kk = static_cast<long double>(k);
    const auto rest = static_cast<long double>(n - k);
    return std::exp(logFactorial(n) - logFactorial(k) - logFactorial(n - k) + kk * std::log(p) +
                    rest * std::log1p(-p));
}
}  // namespace

bool meanIntervalHolds(std::uint64_t games) { return games >= kMeanIntervalGames; }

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
    const long double standardError = std::sqrt(spread / (n - 1) / n);
    if (standardError == 0) {
        return Interval{static_cast<double>(mean), static_cast<double>(mean)};
    }
    long double cubes = 0;
    for (const ValueHistogram::Bucket& bucket : values.filledBuckets()) {
        const long double d = static_cast<long double>(bucket.lowest) - mean;
        cubes += static_cast<long double>(bucket.count) * d * d * d;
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

std::optional<Interval> meanInterval95(const ValueHistogram& values) {
    if (!meanIntervalHolds(values.count())) {
        return std::nullopt;
    }
    return skewCorrectedMeanInterval95(values);
}

std::optional<RankInterval> quantileRanks95(std::uint64_t count, double fraction) {
    if (count == 0 || !(fraction > 0 && fraction < 1)) {
        return std::nullopt;
    }
    const auto n = static_cast<long double>(count);
    const long double p = fraction;
    const long double q = 1 - p;
    const long double centre = n * p;
    const long double reach = kWindow * std::sqrt(n * p * q) + kWindow;
    const auto first = static_cast<std::uint64_t>(std::max(0.0L, std::floor(centre - reach)));
    const auto last = static_cast<std::uint64_t>(std::min(n, std::ceil(centre + reach)));

    // low: the largest rank with P(B < low) <= 2.5%, walking up from the window's start.
    std::uint64_t low = first;
    long double below = 0;
    long double term = binomialTerm(count, low, p);
    while (low < last && below + term <= kTail) {
        below += term;
        term *= static_cast<long double>(count - low) / static_cast<long double>(low + 1) * p / q;
        ++low;
    }
    // high: the smallest rank with P(B >= high) <= 2.5%, walking down from the window's end.
    std::uint64_t high = last + 1;
    long double above = 0;
    term = binomialTerm(count, last, p);
    while (high > first + 1 && above + term <= kTail) {
        above += term;
        --high;
        term *= static_cast<long double>(high) / static_cast<long double>(count - high + 1) * q / p;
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
