#include "sim/stats/comparisons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace quorb {

namespace {
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kTiny = 1e-300;  // keeps Lentz's continued fractions off a division by 0
// Both continued fractions need about sqrt(a) steps; this bounds a runaway, not a real case.
constexpr int kMostSteps = 10'000'000;

// The reentrant form: std::lgamma writes the global signgam, a race between threads.
double logGamma(double x) {
    int sign = 0;
    return ::lgamma_r(x, &sign);
}

// ln Gamma(x) less its Stirling approximation (x - 1/2) ln x - x + ln(2 pi) / 2, for x >= 10,
// where the series' next term is below 1e-17.
double stirlingRemainder(double x) {
    const double inverse = 1 / x;
    const double square = inverse * inverse;
    return inverse *
           (1.0 / 12 +
            square * (-1.0 / 360 +
                      square * (1.0 / 1260 +
                                square * (-1.0 / 1680 +
                                          square * (1.0 / 1188 +
                                                    square * (-691.0 / 360360 + square / 156))))));
}

// ln B(a, b). Subtracting ln Gamma of large arguments would lose digits in proportion to
// their size; with the Stirling remainders only the small terms are subtracted.
double logBeta(double a, double b) {
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    const double total = low + high;
    constexpr double kHalfLogTwoPi = 0.918938533204672741780;
    if (low >= 10) {
        const double remainders =
            stirlingRemainder(low) + stirlingRemainder(high) - stirlingRemainder(total);
        return -0.5 * std::log(high) + kHalfLogTwoPi + remainders +
               (low - 0.5) * std::log(low / total) + high * std::log1p(-low / total);
    }
    if (high >= 10) {
        const double remainders = stirlingRemainder(high) - stirlingRemainder(total);
        return logGamma(low) + remainders + low - low * std::log(total) +
               (high - 0.5) * std::log1p(-low / total);
    }
    return logGamma(low) + logGamma(high) - logGamma(total);
}

// ln x when 1 - x is y, keeping the digits of an x near 1.
double logOf(double x, double y) { return y < 0.5 ? std::log1p(-y) : std::log(x); }

// The sum of squared deviations from the mean. With sum = q n + r, sum^2 / n is
// q^2 n + 2 q r + r^2 / n, so everything but r^2 / n (below n) is taken exactly.
long double spreadOf(const Moments& moments) {
    const auto n = static_cast<WideInt>(moments.count());
    const WideInt q = moments.sum() / n;
    const WideInt r = moments.sum() - q * n;
    const WideInt exact = moments.squares() - q * q * n - 2 * q * r;
    const auto remainder = static_cast<long double>(r);
    return std::max(0.0L, static_cast<long double>(exact) -
                              remainder * remainder / static_cast<long double>(n));
}

long double meanOf(const Moments& moments) {
    return static_cast<long double>(moments.sum()) / static_cast<long double>(moments.count());
}

// P(a, x) by its power series; converges fast for x < a + 1.
double lowerGammaSeries(double a, double x) {
    double term = 1 / a;
    double sum = term;
    for (int n = 1; n < kMostSteps; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * kEpsilon) {
            break;
        }
    }
    return sum * std::exp(-x + a * std::log(x) - logGamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz); converges fast for x >= a + 1, and keeps
// its relative accuracy however small Q is.
double upperGammaFraction(double a, double x) {
    double b = x + 1 - a;
    double c = 1 / kTiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < kMostSteps; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        d = std::abs(d) < kTiny ? kTiny : d;
        c = b + an / c;
        c = std::abs(c) < kTiny ? kTiny : c;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < kEpsilon) {
            break;
        }
    }
    return std::exp(-x + a * std::log(x) - logGamma(a)) * h;
}

// The continued fraction of I_x(a, b) (modified Lentz); converges fast for
// x < (a + 1) / (a + b + 2).
double betaFraction(double a, double b, double x) {
    const double qab = a + b;
    const double qap = a + 1;
    const double qam = a - 1;
    double c = 1;
    double d = 1 - qab * x / qap;
    d = std::abs(d) < kTiny ? kTiny : d;
    d = 1 / d;
    double h = d;
    for (int m = 1; m < kMostSteps; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        d = std::abs(d) < kTiny ? kTiny : d;
        c = 1 + aa / c;
        c = std::abs(c) < kTiny ? kTiny : c;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        d = std::abs(d) < kTiny ? kTiny : d;
        c = 1 + aa / c;
        c = std::abs(c) < kTiny ? kTiny : c;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < kEpsilon) {
            break;
        }
    }
    return h;
}

// I_x(a, b) with y = 1 - x given as well, so that an x near 1 loses nothing to rounding.
double betaRatio(double a, double b, double x, double y) {
    if (!(a > 0) || !(b > 0) || !(x >= 0) || !(y >= 0)) {
        return kNan;
    }
    if (x == 0 || y == 0) {
        return x == 0 ? 0.0 : 1.0;
    }
    const double front = std::exp(a * logOf(x, y) + b * logOf(y, x) - logBeta(a, b));
    if (x < (a + 1) / (a + b + 2)) {
        return front * betaFraction(a, b, x) / a;
    }
    return 1 - front * betaFraction(b, a, y) / b;
}
}  // namespace

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

double upperGammaRatio(double a, double x) {
    if (!(a > 0) || !(x >= 0)) {
        return kNan;
    }
    if (x == 0) {
        return 1;
    }
    if (std::isinf(x)) {
        return 0;
    }
    return x < a + 1 ? 1 - lowerGammaSeries(a, x) : upperGammaFraction(a, x);
}

double betaRatio(double a, double b, double x) {
    return x >= 0 && x <= 1 ? betaRatio(a, b, x, 1 - x) : kNan;
}

double chiSquareUpperTail(double x, double df) {
    if (std::isnan(x) || !(df > 0)) {
        return kNan;
    }
    return x <= 0 ? 1.0 : upperGammaRatio(df / 2, x / 2);
}

double fUpperTail(double f, double df1, double df2) {
    if (std::isnan(f) || !(df1 > 0) || !(df2 > 0)) {
        return kNan;
    }
    if (f <= 0) {
        return 1;
    }
    if (std::isinf(df2)) {
        return chiSquareUpperTail(df1 * f, df1);
    }
    const double spread = df1 * f;
    return betaRatio(df2 / 2, df1 / 2, df2 / (df2 + spread), spread / (df2 + spread));
}

double mcnemarP(std::uint64_t b, std::uint64_t c) {
    const std::uint64_t fewer = std::min(b, c);
    const std::uint64_t trials = b + c;
    if (2 * fewer >= trials) {  // b == c, no discordant seed at all included
        return 1;
    }
    // P(X <= k) of X ~ Binomial(n, 1/2) is I_{1/2}(n - k, k + 1).
    const double tail =
        betaRatio(static_cast<double>(trials - fewer), static_cast<double>(fewer) + 1, 0.5, 0.5);
    return std::min(1.0, 2 * tail);
}

double pairedMeanP(const Moments& differences) {
    const std::uint64_t n = differences.count();
    if (n < 2) {
        return kNan;
    }
    const long double mean = meanOf(differences);
    const long double variance = spreadOf(differences) / static_cast<long double>(n - 1);
    if (variance == 0) {
        return mean == 0 ? 1.0 : 0.0;
    }
    const long double z = mean / std::sqrt(variance / static_cast<long double>(n));
    return std::erfc(static_cast<double>(std::abs(z)) / std::sqrt(2.0));
}

std::vector<double> holmAdjusted(std::span<const double> p) {
    std::vector<std::size_t> order;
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
        const long double share = 1 - group.weight / weights;
        lambda += share * share / (group.n - 1);
    }
    const long double f = q / (k - 1) / (1 + 2 * (k - 2) * lambda / (k * k - 1));
    result.q = static_cast<double>(q);
    result.f = static_cast<double>(f);
    result.df1 = static_cast<double>(k - 1);
    result.df2 = static_cast<double>((k * k - 1) / (3 * lambda));
    result.p = fUpperTail(result.f, result.df1, result.df2);
    return result;
}

}  // namespace quorb
