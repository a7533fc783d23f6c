#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/reckoning.h"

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

/// The 95% Wilson score interval of the proportion part / whole, as fractions; {0, 0} when
/// whole is 0. Unlike the normal approximation it stays inside [0, 1] for rare endings.
struct Interval {
    double low = 0;
    double high = 0;
};
Interval proportionInterval95(std::uint64_t part, std::uint64_t whole);

/// Counts of 32-bit values in a fixed amount of memory: exact below 2^exactBits (at least
/// 2^10), and in 512 steps per power of two above (a relative error below 0.2 %). Negative
/// values count in the lowest bucket, but their sum is exact.
class ValueHistogram {
  public:
    explicit ValueHistogram(int exactBits = 16);
    void add(std::int32_t value) {
        ++buckets_[bucketOf(value)];
        maximum_ = moments_.count() == 0 ? value : std::max(maximum_, value);
        moments_.add(value);
    }
    /// Both must have the same exactBits.
    void merge(const ValueHistogram& other);

    std::uint64_t count() const { return moments_.count(); }
    const Moments& moments() const { return moments_; }
    std::int32_t maximum() const { return maximum_; }
    int exactBits() const { return exactBits_; }
    /// The value of nearest rank ceil(fraction * count): the smallest value with at least
    /// that share of all values at or below it (for large values, the lowest value of its
    /// step). 0 when empty.
    std::int32_t percentile(double fraction) const;
    /// How many values lie in [lo, hi]; exact for hi in the exact range.
    std::uint64_t countBetween(std::int32_t lo, std::int32_t hi) const;

    /// One bucket that holds values: they lie in [lowest, highest].
    struct Bucket {
        std::int32_t lowest = 0;
        std::int32_t highest = 0;
        std::uint64_t count = 0;
    };
    /// The buckets that hold values, lowest first.
    std::vector<Bucket> filledBuckets() const;
    /// Adds count values to the bucket whose lowest value is lowest; false when no bucket
    /// starts there. The moments and maximum are set with restoreTotals.
    bool restoreBucket(std::int32_t lowest, std::uint64_t count);
    /// Sets the moments and maximum of restored buckets; false when they disagree with them.
    bool restoreTotals(const Moments& moments, std::int32_t maximum);

  private:
    std::size_t bucketOf(std::int32_t value) const;
    std::int32_t lowestOf(std::size_t bucket) const;

    int exactBits_;
    std::vector<std::uint64_t> buckets_;
    Moments moments_;
    std::int32_t maximum_ = 0;
};

/// How one game ended and what it left in the records.
struct GameResult {
    Ending ending = Ending::died;
    std::int32_t score = 0;
    std::int32_t tithe = 0;  ///< what the god got: none when the chosen one quit
    std::int32_t turns = 0;
    std::int32_t deepestLevel = 1;
    std::int32_t answered = 0;
    std::int32_t ignored = 0;
    std::int32_t punished = 0;
    std::int32_t sacrificeWorth = 0;
    std::int16_t role = 0;       ///< the god's profession, row 1..13 (0 if never set up)
    std::int16_t alignment = 0;  ///< the god's alignment, 1..3 (0 if never set up)
};

inline constexpr int kRoles = 13;
inline constexpr int kAlignments = 3;
inline constexpr int kDeepestLevel = 65;

/// The games of one profession and alignment: the figures of a --by row.
struct CellTally {
    CellTally();
    void add(const GameResult& result);
    void merge(const CellTally& other);
    std::uint64_t games() const { return scores.count(); }

    std::array<std::uint64_t, 3> endings{};
    ValueHistogram scores;  ///< coarser than a policy's, so 39 of them stay small
    Moments tithes;
    Moments turns;
    Moments deepest;
    Moments answered;
    Moments ignored;
    Moments punished;
};

/// Everything one policy's report is made from, in memory that does not grow with the number
/// of games. Merging in any order gives the same totals.
struct PolicyTally {
    /// With cells, also the games of each profession and alignment.
    explicit PolicyTally(bool withCells = false);
    /// titheDifference: this game's tithe less the first policy's on the same seed.
    void add(const GameResult& result, std::int64_t titheDifference);
    /// Both must have cells or neither.
    void merge(const PolicyTally& other);
    std::uint64_t games() const { return scores.count(); }

    /// The cell of a profession row 1..13 and an alignment 1..3.
    static std::size_t cellOf(int role, int alignment) {
        return static_cast<std::size_t>((role - 1) * kAlignments + (alignment - 1));
    }

    std::array<std::uint64_t, 3> endings{};
    ValueHistogram scores;
    ValueHistogram tithes;
    ValueHistogram turns;
    ValueHistogram deepest;
    Moments answered;
    Moments ignored;
    Moments punished;
    Moments sacrificeWorth;
    Moments titheDifference;       ///< paired by seed against the first policy
    std::vector<CellTally> cells;  ///< kRoles * kAlignments, or none
};

/// The tallies of a run: one per policy, in the run's order.
struct RunTallies {
    RunTallies() : RunTallies(1, false) {}
    RunTallies(std::size_t policies, bool withCells);
    /// One seed's games, one per policy in the run's order.
    void add(std::span<const GameResult> seedResults);
    /// Both must have the same policies and cells.
    void merge(const RunTallies& other);
    std::uint64_t games() const { return policies.front().games(); }

    std::vector<PolicyTally> policies;
};

}  // namespace quorb
