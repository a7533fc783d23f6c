/*
 * Turns tallies of whole numbers into p values and intervals. A test takes exact sums from
 * Moments, works out its statistic in long double and reads it against a Boost.Math distribution
 * under MathPolicy. Upper tails go through complement, because 1 minus a cdf near 1 would lose the
 * small tail to rounding. Input that can't be tested comes out as NaN or as no interval, and
 * holmAdjusted passes such NaN through. No function keeps state between calls.
 */
#include "sim/stats/comparisons.h"

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>

#include "sim/stats/boost_policy.h"
#include "sim/stats/intervals.h"

namespace quorb {

namespace {
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

using Binomial = boost::math::binomial_distribution<double, MathPolicy>;
using ChiSquared = boost::math::chi_squared_distribution<double, MathPolicy>;
using FisherF = boost::math::fisher_f_distribution<double, MathPolicy>;
using Normal = boost::math::normal_distribution<double, MathPolicy>;
using StudentsT = boost::math::students_t_distribution<double, MathPolicy>;

// The sum of squared deviations from the mean. With sum = q n + r, sum^2 / n is
// q^2 n + 2 q r + r^2 / n, so everything but r^2 / n (below n) is taken exactly.
long double spreadOf(const Moments& moments) {
    // The count must not be 0, which the callers ensure. Division truncates towards zero, so r
    // takes the sign of the sum and stays below n in size. For 1, 2, 3, 4: q = 2, r = 2, exact =
    // 30 - 16 - 8 = 6, and 6 - 4 / 4 = 5.
    const auto n = static_cast<WideInt>(moments.count());
    const WideInt q = moments.sum() / n;
    const WideInt r = moments.sum() - q * n;
    const WideInt exact = moments.squares() - q * q * n - 2 * q * r;
    const auto remainder = static_cast<long double>(r);
    // Rounding of the last term could push a spread of 0 slightly below it, and a negative
    // variance would break the square root later.
    return std::max(0.0L, static_cast<long double>(exact) -
                              remainder * remainder / static_cast<long double>(n));
}

long double meanOf(const Moments& moments) {
    return static_cast<long double>(moments.sum()) / static_cast<long double>(moments.count());
}
}  // namespace

double normalCdf(double x) { return cdf(Normal(), x); }

double chiSquareUpperTail(double x, double df) {
    // Written as !(df > 0) so that a NaN df is caught too.
    if (std::isnan(x) || !(df > 0)) {
        return kNan;
    }
    if (x <= 0) {
        return 1;
    }
    // Boost's chi-square takes finite values only.
    return std::isinf(x) ? 0.0 : cdf(complement(ChiSquared(df), x));
}

double fUpperTail(double f, double df1, double df2) {
    if (std::isnan(f) || !(df1 > 0) || !(df2 > 0)) {
        return kNan;
    }
    if (f <= 0) {
        return 1;
    }
    if (std::isinf(df2)) {
        // With df2 infinite, df1 * F follows a chi-square on df1 degrees of freedom: f = 2.5 on
        // df1 = 3 becomes 7.5.
        return chiSquareUpperTail(df1 * f, df1);
    }
    return cdf(complement(FisherF(df1, df2), f));
}

double mcnemarP(std::uint64_t b, std::uint64_t c) {
    const std::uint64_t fewer = std::min(b, c);
    const std::uint64_t trials = b + c;
    // Twice the smaller count reaches the total only when both are equal. The two tails would then
    // both include the middle term, and doubling one would exceed 1.
    if (2 * fewer >= trials) {  // b == c, no discordant seed at all included
        return 1;
    }
    const Binomial discordant(static_cast<double>(trials), 0.5);
    return std::min(1.0, 2 * cdf(discordant, static_cast<double>(fewer)));
}

double pairedMeanP(const Moments& differences) {
    const std::uint64_t n = differences.count();
    if (n < 2) {
        return kNan;
    }
    const long double mean = meanOf(differences);
    const long double variance = spreadOf(differences) / static_cast<long double>(n - 1);
    // Without spread t would be a division by zero, so this case is settled before it.
    if (variance == 0) {
        return mean == 0 ? 1.0 : 0.0;
    }
    // The absolute value makes the test two-sided: one upper tail is doubled below. For 1, 2, 3, 4
    // the mean is 2.5, the variance 5 / 3 and t = 3.873.
    const auto t =
        static_cast<double>(std::abs(mean / std::sqrt(variance / static_cast<long double>(n))));
    if (n < kPairedNormalSeeds) {
        return 2 * cdf(complement(StudentsT(static_cast<double>(n - 1)), t));
    }
    return 2 * cdf(complement(Normal(), t));
}

bool pairedIntervalHolds(std::uint64_t seeds) { return seeds >= kPairedIntervalSeeds; }

std::optional<Interval> pairedMeanInterval95(const CubicMoments& differences) {
    if (!pairedIntervalHolds(differences.count())) {
        return std::nullopt;
    }
    return skewCorrectedMeanInterval95(differences);
}

std::vector<double> holmAdjusted(std::span<const double> p) {
    std::vector<std::size_t> order;
    // Indices are sorted, not values, so results can go back to their input places. NaN has to
    // stay out, as it would break the ordering that the sort requires.
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!std::isnan(p[i])) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t left, std::size_t right) { return p[left] < p[right]; });
    std::vector<double> adjusted(p.size(), kNan);
    double highest = 0;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const auto tests = static_cast<double>(order.size() - rank);
        // The smallest p is multiplied by the number of tests, the next by one less, and the
        // running maximum stops a later result from dropping below an earlier one. Sorted 0.005,
        // 0.01, 0.03, 0.04 become 0.02, 0.03, 0.06 and, up from 0.04, 0.06.
        highest = std::max(highest, std::min(1.0, tests * p[order[rank]]));
        adjusted[order[rank]] = highest;
    }
    return adjusted;
}

Heterogeneity welchHeterogeneity(std::span<const Moments> groups) {
    struct Group {
        long double n;
        long double mean;
        long double weight;
    };
    std::vector<Group> tested;
    for (const Moments& group : groups) {
        if (group.count() < 2) {
            continue;
        }
        const auto n = static_cast<long double>(group.count());
        const long double variance = spreadOf(group) / (n - 1);
        // A variance of 0 would give an infinite weight.
        if (variance > 0) {
            tested.push_back({n, meanOf(group), n / variance});
        }
    }
    Heterogeneity result;
    result.groups = tested.size();
    result.skipped = groups.size() - tested.size();
    if (tested.size() < 2) {
        result.q = result.f = result.df2 = result.p = kNan;
        return result;
    }
    const auto k = static_cast<long double>(tested.size());
    long double weights = 0;
    long double weighted = 0;
    for (const Group& group : tested) {
        weights += group.weight;
        weighted += group.weight * group.mean;
    }
    const long double centre = weighted / weights;
    long double q = 0;
    long double lambda = 0;
    for (const Group& group : tested) {
        q += group.weight * (group.mean - centre) * (group.mean - centre);
        // The shares add up to k - 1, so with two or more groups lambda is above 0 and the
        // division for df2 holds.
        const long double share = 1 - group.weight / weights;
        lambda += share * share / (group.n - 1);
    }
    // With two groups the correction vanishes and f equals q: 1, 2, 3, 4 against 4, 6, 8, 9 has
    // weights 2.4 and 0.814, f near 10.97 and df2 near 4.82.
    const long double f = q / (k - 1) / (1 + 2 * (k - 2) * lambda / (k * k - 1));
    result.q = static_cast<double>(q);
    result.f = static_cast<double>(f);
    result.df1 = static_cast<double>(k - 1);
    result.df2 = static_cast<double>((k * k - 1) / (3 * lambda));
    result.p = fUpperTail(result.f, result.df1, result.df2);
    return result;
}

}  // namespace quorb
