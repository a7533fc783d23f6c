#pragma once

#include <cstdint>

namespace quorb {

/// Sums that a trillion games of 32-bit values cannot overflow (their squares need 94 bits).
__extension__ using WideInt = __int128;

/// The count, sum and sum of squares of whole numbers, kept exactly, so that merging in any
/// order gives the same figures.
class Moments {
  public:
    void add(std::int64_t value) {
        ++count_;
        sum_ += value;
        squares_ += static_cast<WideInt>(value) * value;
    }
    void merge(const Moments& other);
    /// Whether merge(other) keeps the count and both sums within their types.
    bool fitsWith(const Moments& other) const;

    std::uint64_t count() const { return count_; }
    WideInt sum() const { return sum_; }
    WideInt squares() const { return squares_; }
    /// 0 when empty.
    double mean() const;
    /// Half the width of the 95% interval of the mean, from the normal approximation with the
    /// sample variance: the mean lies within mean() +- this. Not a number below 2 values.
    double halfWidth95() const;

    /// Moments read back from saved tallies.
    static Moments restored(std::uint64_t count, WideInt sum, WideInt squares);

  private:
    std::uint64_t count_ = 0;
    WideInt sum_ = 0;
    WideInt squares_ = 0;
};

/// Moments with the sum of cubes as well, which a skew-corrected interval needs; exact, so
/// that merging in any order gives the same figures.
class CubicMoments {
  public:
    /// A value of at most 2^32 either way, so that its cube fits with room for many more.
    void add(std::int64_t value) {
        moments_.add(value);
        cubes_ += static_cast<WideInt>(value) * value * value;
    }
    void merge(const CubicMoments& other);
    /// Whether merge(other) keeps the count and the three sums within their types.
    bool fitsWith(const CubicMoments& other) const;

    const Moments& moments() const { return moments_; }
    std::uint64_t count() const { return moments_.count(); }
    WideInt cubes() const { return cubes_; }

    /// Moments and their sum of cubes read back from saved tallies.
    static CubicMoments restored(const Moments& moments, WideInt cubes);

  private:
    Moments moments_;
    WideInt cubes_ = 0;
};

}  // namespace quorb
