/*
 * Merges, checks and totals a paired table through its member list, and turns one table into an
 * interval for the difference of its two rates.
 */
#include "sim/stats/ending_pairs.h"

#include <algorithm>
#include <cmath>

namespace quorb {

void EndingPairs::merge(const EndingPairs& other) { mergeCounts(*this, other, kEndingPairCounts); }

bool EndingPairs::fitsWith(const EndingPairs& other) const {
    return countsFit(*this, other, kEndingPairCounts);
}

std::uint64_t EndingPairs::count() const { return totalOf(*this, kEndingPairCounts); }

Interval rateDifferenceInterval95(const EndingPairs& seeds) {
    const std::uint64_t n = seeds.count();
    if (n == 0) {
        return {};
    }
    const std::uint64_t bySecond = seeds.both + seeds.secondOnly;
    const std::uint64_t byFirst = seeds.both + seeds.firstOnly;
    const auto whole = static_cast<double>(n);
    const double second = static_cast<double>(bySecond) / whole;
    const double first = static_cast<double>(byFirst) / whole;
    const Interval s = proportionInterval95(bySecond, n);
    const Interval f = proportionInterval95(byFirst, n);
    // The phi coefficient of the table, 0 when a margin is empty.
    const double margins = static_cast<double>(bySecond) * static_cast<double>(n - bySecond) *
                           static_cast<double>(byFirst) * static_cast<double>(n - byFirst);
    // With both 40, firstOnly 10, secondOnly 20 and neither 30, the margins multiply to 6,000,000
    // and phi is (1200 - 200) / 2449.5 = 0.41.
    const double phi =
        margins == 0
            ? 0.0
            : (static_cast<double>(seeds.both) * static_cast<double>(seeds.neither) -
               static_cast<double>(seeds.firstOnly) * static_cast<double>(seeds.secondOnly)) /
                  std::sqrt(margins);
    const double difference = second - first;
    // A positive phi shortens the reach. With phi 1 and a = b the terms cancel, and the clamp at 0
    // keeps a rounding remainder from making the root NaN.
    const auto reach = [&](double a, double b) {
        return std::sqrt(std::max(0.0, a * a - 2 * phi * a * b + b * b));
    };
    // The difference is lowest with the second rate low and the first high, hence the crossed
    // ends.
    return {std::max(-1.0, difference - reach(second - s.low, f.high - first)),
            std::min(1.0, difference + reach(s.high - second, first - f.low))};
}

}  // namespace quorb
