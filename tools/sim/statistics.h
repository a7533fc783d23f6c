#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorb {

/// Counts of non-negative values in a fixed amount of memory: exact below 65536, and in
/// 512 steps per power of two above (a relative error below 0.2 %).
class ValueHistogram {
  public:
    ValueHistogram();
    void add(std::int64_t value);
    void merge(const ValueHistogram& other);

    std::uint64_t count() const { return count_; }
    std::int64_t sum() const { return sum_; }
    std::int64_t maximum() const { return maximum_; }
    /// The value of nearest rank ceil(fraction * count): the smallest value with at least
    /// that share of all values at or below it (for large values, the lowest value of its
    /// step). 0 when empty.
    std::int64_t percentile(double fraction) const;
    /// How many values lie in [lo, hi]; exact for hi below 65536.
    std::uint64_t countBetween(std::int64_t lo, std::int64_t hi) const;

  private:
    static std::size_t bucketOf(std::int64_t value);
    static std::int64_t lowestOf(std::size_t bucket);

    std::vector<std::uint64_t> buckets_;
    std::uint64_t count_ = 0;
    std::int64_t sum_ = 0;
    std::int64_t maximum_ = 0;
};

/// How one game ended and what it left in the records.
struct GameResult {
    enum class Ending { offered, died, quit };
    Ending ending = Ending::died;
    std::int32_t score = 0;
    std::int32_t turns = 0;
    std::int32_t deepestLevel = 1;
    std::int32_t answered = 0;
    std::int32_t ignored = 0;
    std::int32_t punished = 0;
    std::int32_t sacrificeWorth = 0;
    std::uint64_t draws = 0;
};

/// What a run needs to report, in memory that does not grow with the number of games.
/// Merging in any order gives the same totals.
struct RunStatistics {
    static constexpr int kDeepestLevel = 65;

    void add(const GameResult& result);
    void merge(const RunStatistics& other);

    std::uint64_t games = 0;
    std::array<std::uint64_t, 3> endings{};
    ValueHistogram scores;
    ValueHistogram turns;
    ValueHistogram deepest;
    std::int64_t answered = 0;
    std::int64_t ignored = 0;
    std::int64_t punished = 0;
    std::int64_t sacrificeWorth = 0;
    std::uint64_t draws = 0;
};

}  // namespace quorb
