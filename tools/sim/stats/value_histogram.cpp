#include "sim/stats/value_histogram.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace quorb {

namespace {
constexpr int kStepBits = 9;  // 512 steps per power of two above the exact range
constexpr std::size_t kSteps = std::size_t{1} << kStepBits;
constexpr int kValueBits = 31;  // values are 32-bit and counted from 0
}  // namespace

ValueHistogram::ValueHistogram(int exactBits)
    : exactBits_(exactBits),
      buckets_(
          (std::size_t{1} << exactBits) + kSteps * static_cast<std::size_t>(kValueBits - exactBits),
          0) {}

std::size_t ValueHistogram::bucketOf(std::int32_t value) const {
    const std::size_t exact = std::size_t{1} << exactBits_;
    if (value < 0) {
        return 0;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    if (bits < exact) {
        return bits;
    }
    const int exponent = 31 - std::countl_zero(bits);  // exactBits_ or more
    // exactBits_ is never below kStepBits; the bound says so where the shift is.
    const auto step = (bits >> std::max(0, exponent - kStepBits)) & (kSteps - 1);
    return exact + static_cast<std::size_t>(exponent - exactBits_) * kSteps + step;
}

std::int32_t ValueHistogram::lowestOf(std::size_t bucket) const {
    const std::size_t exact = std::size_t{1} << exactBits_;
    if (bucket < exact) {
        return static_cast<std::int32_t>(bucket);
    }
    const std::size_t above = bucket - exact;
    const int exponent = static_cast<int>(above / kSteps) + exactBits_;
    const std::uint64_t step = above % kSteps;
    return static_cast<std::int32_t>((kSteps + step) << (exponent - kStepBits));
}

void ValueHistogram::merge(const ValueHistogram& other) {
    // Buckets of another size would be read past their end: a fault of the program's, which
    // stops it in a release build too.
    if (other.exactBits_ != exactBits_) {
        throw std::logic_error("histograms of different buckets merged");
    }
    if (other.count() == 0) {
        return;
    }
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        buckets_[i] += other.buckets_[i];
    }
    maximum_ = count() == 0 ? other.maximum_ : std::max(maximum_, other.maximum_);
    moments_.merge(other.moments_);
}

// No bucket holds more values than the count, so a count that fits keeps them all within
// theirs.
bool ValueHistogram::fitsWith(const ValueHistogram& other) const {
    return moments_.fitsWith(other.moments_);
}

std::int32_t ValueHistogram::percentile(double fraction) const {
    if (count() == 0) {
        return 0;
    }
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(count()))));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i];
        if (seen >= rank) {
            return lowestOf(i);
        }
    }
    return maximum_;
}

std::uint64_t ValueHistogram::countBetween(std::int32_t lo, std::int32_t hi) const {
    std::uint64_t total = 0;
    for (std::size_t i = bucketOf(lo); i <= bucketOf(hi); ++i) {
        total += buckets_[i];
    }
    return total;
}

std::vector<ValueHistogram::Bucket> ValueHistogram::filledBuckets() const {
    std::vector<Bucket> filled;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        if (buckets_[i] != 0) {
            const std::int32_t highest =
                i + 1 < buckets_.size() ? lowestOf(i + 1) - 1 : std::int32_t{0x7fffffff};
            filled.push_back({lowestOf(i), highest, buckets_[i]});
        }
    }
    return filled;
}

bool ValueHistogram::restoreBucket(std::int32_t lowest, std::uint64_t count) {
    if (lowest < 0) {
        return false;
    }
    const std::size_t bucket = bucketOf(lowest);
    if (lowestOf(bucket) != lowest) {
        return false;
    }
    buckets_[bucket] += count;
    return true;
}

bool ValueHistogram::restoreTotals(const Moments& moments, std::int32_t maximum) {
    std::uint64_t total = 0;
    std::size_t top = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        // Counts that wrap past 2^64 could otherwise add up to the count.
        if (__builtin_add_overflow(total, buckets_[i], &total)) {
            return false;
        }
        top = buckets_[i] != 0 ? i : top;
    }
    if (total != moments.count() || (total > 0 && bucketOf(maximum) != top) ||
        (total == 0 && maximum != 0)) {
        return false;
    }
    moments_ = moments;
    maximum_ = maximum;
    return true;
}

}  // namespace quorb
