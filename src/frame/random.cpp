/*
 * Turns a 32-bit seed into the repeatable random numbers of a run. Every kind of draw takes one
 * word through nextWord, makes a fraction below 1 of it and scales that, so the order of draws
 * alone decides the results. The free functions at the end forward to the generator held in Game.
 */
#include "frame/random.h"

#include <cmath>

#include "frame/game.h"

namespace quorb {

namespace {
// Any odd stream works; a fixed one keeps seeds alone deciding the sequence.
constexpr std::uint64_t kStream = 0xda3e39cb94b95bdbULL;
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr double kLn2 = 0.6931471805599453094;
}  // namespace

void Pcg32::seed(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    // The increment must be odd for the generator to run through all 2^64 states.
    increment_ = (stream << 1U) | 1U;
    next();
    state_ += seed;
    next();
}

std::uint32_t Pcg32::next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<std::uint32_t>(old >> 59U);
    // The word is built from the state before the step. The & 31 keeps the left shift legal when
    // rotation is 0, where 32 - rotation would be undefined.
    return (xorShifted >> rotation) | (xorShifted << ((-rotation) & 31U));
}

void Random::seed(std::uint32_t seed) { pcg_.seed(seed, kStream); }

float Random::fractionOf(std::uint32_t word) const {
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is 1 - 2^-24
    // and never 1.
    return static_cast<float>(word >> 8U) * 0x1p-24F;
}

float Random::fraction() { return fractionOf(nextWord({DrawRequest::Kind::fraction, 0, 0})); }

std::int16_t Random::uniformInt(std::int16_t lo, std::int16_t hi) {
    const float r = fractionOf(nextWord({DrawRequest::Kind::integer, lo, hi}));
    // For 1 to 6 the width is 6, and a fraction of 0.5 gives floor(3.0) + 1 = 4.
    const auto width = static_cast<std::int16_t>(hi - lo + 1);
    // 24 bits times 16 bits is exact in a double, so the product never rounds up to width.
    const double scaled = std::floor(static_cast<double>(r) * static_cast<double>(width));
    return static_cast<std::int16_t>(static_cast<int>(scaled) + lo);
}

std::int16_t Random::skewed(std::int16_t scale) {
    const float r = fractionOf(nextWord({DrawRequest::Kind::skewed, scale, 0}));
    // 1 - r is never 0, so the logarithm stays finite; at most it gives about 16.6 times scale.
    const double spread = -static_cast<double>(scale) * portableLog(1.0 - static_cast<double>(r));
    const double value = std::floor(spread);
    // Clamped before the cast, since converting an out-of-range double is undefined.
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
    // Moves the mantissa from [0.5, 1) to about [0.707, 1.414), centred on 1, which keeps z small.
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

void seedGenerator(Game& game, std::uint32_t seed) { game.random.seed(seed); }
float randomFraction(Game& game) { return game.random.fraction(); }
std::int16_t randomInt(Game& game, std::int16_t lo, std::int16_t hi) {
    return game.random.uniformInt(lo, hi);
}
std::int16_t randomSkewed(Game& game, std::int16_t scale) { return game.random.skewed(scale); }

}  // namespace quorb
