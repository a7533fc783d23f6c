#include "state/random.h"

#include <cmath>

namespace quorb {

namespace {
// Any odd stream works; a fixed one keeps seeds alone deciding the sequence.
constexpr std::uint64_t kStream = 0xda3e39cb94b95bdbULL;
constexpr double kLn2 = 0.6931471805599453094;

float fractionOf(std::uint32_t word) { return static_cast<float>(word >> 8U) * 0x1p-24F; }
}  // namespace

void Pcg32::seed(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    increment_ = (stream << 1U) | 1U;
    next();
    state_ += seed;
    next();
}

Pcg32 Random::generatorFor(std::uint32_t seed) {
    Pcg32 generator;
    generator.seed(seed, kStream);
    return generator;
}

float randomFraction(Random& random) {
    return fractionOf(random.nextWord({DrawRequest::Kind::fraction, 0, 0}));
}

std::int16_t randomSkewed(Random& random, std::int16_t scale) {
    const float r = fractionOf(random.nextWord({DrawRequest::Kind::skewed, scale, 0}));
    const double spread = -static_cast<double>(scale) * portableLog(1.0 - static_cast<double>(r));
    // Rounded down and raised by one: never below 1, and one more than the exponential's floor.
    const double value = std::floor(spread) + 1.0;
    if (value > 32767.0) {
        return 32767;
    }
    if (value < -32768.0) {
        return -32768;
    }
    return static_cast<std::int16_t>(value);
}

double portableLog(double x) {
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);  // exact: x = mantissa * 2^exponent
    if (mantissa < 0.70710678118654752440) {
        mantissa *= 2.0;
        --exponent;
    }
    // ln(m) = 2 atanh(z) with z = (m - 1) / (m + 1), |z| < 0.172: the series converges fast.
    const double z = (mantissa - 1.0) / (mantissa + 1.0);
    const double z2 = z * z;
    double term = z;
    double sum = 0.0;
    for (int k = 1; k < 40; k += 2) {
        sum += term / k;
        term *= z2;
    }
    return 2.0 * sum + exponent * kLn2;
}

}  // namespace quorb
