#pragma once

#include <cstdint>

namespace quorb {

struct Game;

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
    std::uint32_t next();

  private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

/// The game's one generator. Every draw takes exactly one step.
class Random {
  public:
    void seed(std::uint32_t seed);
    /// Uniform in [0, 1) with 24 bits of resolution: exactly representable as a float.
    float fraction();
    /// Uniform in [lo, hi]; for hi < lo the width wraps to 16 bits and the result lies in
    /// [hi + 1, lo].
    std::int16_t uniformInt(std::int16_t lo, std::int16_t hi);
    /// floor(-scale * ln(1 - r)): 0 upwards, mean near scale, capped at 32767.
    std::int16_t skewed(std::int16_t scale);
    /// Steps taken since the generator was made.
    std::uint64_t steps() const { return steps_; }
    /// Draws come from source while it is set (not owned); nullptr restores the generator.
    void setSource(DrawSource* source) { source_ = source; }

  private:
    std::uint32_t nextWord(const DrawRequest& request) {
        ++steps_;
        return source_ != nullptr ? source_->nextWord(request) : pcg_.next();
    }
    float fractionOf(std::uint32_t word) const;

    Pcg32 pcg_;
    DrawSource* source_ = nullptr;
    std::uint64_t steps_ = 0;
};

/// The natural logarithm of x > 0 from IEEE basic operations only, so that it rounds alike
/// everywhere (library log functions may differ in the last bit).
double portableLog(double x);

void seedGenerator(Game& game, std::uint32_t seed);
float randomFraction(Game& game);
std::int16_t randomInt(Game& game, std::int16_t lo, std::int16_t hi);
std::int16_t randomSkewed(Game& game, std::int16_t scale);

}  // namespace quorb
