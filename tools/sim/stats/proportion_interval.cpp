#include "sim/stats/proportion_interval.h"

#include <algorithm>
#include <cmath>

#include "sim/stats/normal_quantile.h"

namespace quorb {

Interval proportionInterval95(std::uint64_t part, std::uint64_t whole) {
    if (whole == 0) {
        return {};
    }
    const auto n = static_cast<double>(whole);
    const double p = static_cast<double>(part) / n;
    const double z2 = kZ95 * kZ95;
    const double denominator = 1 + z2 / n;
    const double centre = (p + z2 / (2 * n)) / denominator;
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / denominator;
    // Rounding leaves centre - half a few 1e-17 from 0 at no part, and likewise at 1.
    return {part == 0 ? 0.0 : std::max(0.0, centre - half),
            part == whole ? 1.0 : std::min(1.0, centre + half)};
}

}  // namespace quorb
