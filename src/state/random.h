#pragma once

#include <cstdint>

namespace quorb {

/// What a draw asks for, so that a scripted source in a test can check it.
struct DrawRequest {
    enum class Kind { fraction, integer, skewed };
    Kind kind = Kind::fraction;
    std::int32_t lo = 0;  ///< the scale for a skewed draw
    std::int32_t hi = 0;
};

/// A replacement for the generator's raw words; tests script or count draws through it.
class DrawSource {
  public:
    virtual ~DrawSource() = default;
    /// The next 32-bit word; only its top 24 bits make the fraction.
    virtual std::uint32_t nextWord(const DrawRequest& request) = 0;
};

/// PCG32 (O'Neill's permuted congruential generator): the same sequence on every platform.
class Pcg32 {
  public:
    void seed(std::uint64_t seed, std::uint64_t stream);
    bool operator==(const Pcg32& other) const = default;
    /// Where in its sequence the generator stands.
    std::uint64_t position() const { return state_; }
    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * kMultiplier + increment_;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
        const auto rotation = static_cast<std::uint32_t>(old >> 59U);
        return (xorShifted >> rotation) | (xorShifted << ((-rotation) & 31U));
    }

  private:
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

/// The game's one generator. Draws are made with the routines below it, each exactly one step.
class Random {
  public:
    /// The raw generator a seed starts from, for sources that must replay its words.
    static Pcg32 generatorFor(std::uint32_t seed);
    /// Equal generators stand at the same place in the same sequence.
    bool operator==(const Random& other) const { return pcg_ == other.pcg_; }
    /// Draws come from source while it is set (not owned); nullptr restores the generator.
    void setSource(DrawSource* source) { source_ = source; }
    const Pcg32& generator() const { return pcg_; }

  private:
    friend void seedGenerator(Random& random, std::uint32_t seed);
    friend float randomFraction(Random& random);
    friend std::int16_t randomInt(Random& random, std::int16_t lo, std::int16_t hi);
    friend std::int16_t randomSkewed(Random& random, std::int16_t scale);

    std::uint32_t nextWord(const DrawRequest& request) {
        if (source_ != nullptr) [[unlikely]] {
            return source_->nextWord(request);
        }
        return pcg_.next();
    }

    Pcg32 pcg_;
    DrawSource* source_ = nullptr;
};

/// Starts the generator afresh from seed; equal seeds give equal draws.
inline void seedGenerator(Random& random, std::uint32_t seed) {
    random.pcg_ = Random::generatorFor(seed);
}

/// A uniform fraction in [0, 1) with 24 bits of resolution: exactly representable as a float.
float randomFraction(Random& random);

/// Uniform in [lo, hi]: r from randomFraction times the 16-bit width hi - lo + 1, rounded
/// down, plus lo. For hi < lo the width wraps to 16 bits and the result lies in [hi + 1, lo].
inline std::int16_t randomInt(Random& random, std::int16_t lo, std::int16_t hi) {
    const std::uint32_t fraction = random.nextWord({DrawRequest::Kind::integer, lo, hi}) >> 8U;
    const auto width = static_cast<std::int16_t>(hi - lo + 1);
    // floor(r * width) for r = fraction / 2^24, exactly and in integers: the product of
    // 24 and 16 bits fits, and shifting a negative product right rounds it down.
    const std::int64_t product = static_cast<std::int64_t>(fraction) * width;
    return static_cast<std::int16_t>(lo + (product >> 24U));
}

/// A whole number from 1, small values likelier, larger on the whole for a larger scale:
/// floor(-scale * ln(1 - r)) + 1 for r from randomFraction, capped at 32767.
std::int16_t randomSkewed(Random& random, std::int16_t scale);

/// The natural logarithm of x > 0 from IEEE basic operations only, so that it rounds alike
/// everywhere (library log functions may differ in the last bit).
double portableLog(double x);

}  // namespace quorb
