#pragma once

#include <cstdint>

namespace quorb {

/// The 95% Wilson score interval of the proportion part / whole, as fractions; {0, 0} when
/// whole is 0. Unlike the normal approximation it stays inside [0, 1] for rare endings.
struct Interval {
    double low = 0;
    double high = 0;
};
Interval proportionInterval95(std::uint64_t part, std::uint64_t whole);

}  // namespace quorb
