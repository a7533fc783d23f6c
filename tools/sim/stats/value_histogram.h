#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/stats/moments.h"

namespace quorb {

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
    /// Both must have the same exactBits (std::logic_error otherwise).
    void merge(const ValueHistogram& other);
    /// Whether merge(other) keeps every count and sum within its type.
    bool fitsWith(const ValueHistogram& other) const;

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

}  // namespace quorb
