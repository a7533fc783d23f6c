#include "statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quorb {

namespace {
constexpr int kExactBits = 16;
constexpr std::int64_t kExactLimit = std::int64_t{1} << kExactBits;
constexpr int kStepBits = 9;  // 512 steps per power of two above the exact range
constexpr std::size_t kSteps = std::size_t{1} << kStepBits;
constexpr int kMaxExponent = 63;
constexpr std::size_t kBuckets =
    static_cast<std::size_t>(kExactLimit) + kSteps * (kMaxExponent - kExactBits + 1);
}  // namespace

ValueHistogram::ValueHistogram() : buckets_(kBuckets, 0) {}

std::size_t ValueHistogram::bucketOf(std::int64_t value) {
    if (value < kExactLimit) {
        return static_cast<std::size_t>(std::max<std::int64_t>(value, 0));
    }
    const auto bits = static_cast<std::uint64_t>(value);
    const int exponent = 63 - std::countl_zero(bits);  // kExactBits or more
    const auto step = (bits >> (exponent - kStepBits)) & (kSteps - 1);
    return static_cast<std::size_t>(kExactLimit) +
           static_cast<std::size_t>(exponent - kExactBits) * kSteps + step;
}

std::int64_t ValueHistogram::lowestOf(std::size_t bucket) {
    if (bucket < static_cast<std::size_t>(kExactLimit)) {
        return static_cast<std::int64_t>(bucket);
    }
    const std::size_t above = bucket - static_cast<std::size_t>(kExactLimit);
    const int exponent = static_cast<int>(above / kSteps) + kExactBits;
    const std::uint64_t step = above % kSteps;
    return static_cast<std::int64_t>(((kSteps + step) << (exponent - kStepBits)));
}

void ValueHistogram::add(std::int64_t value) {
    ++buckets_[bucketOf(value)];
    ++count_;
    sum_ += value;
    maximum_ = count_ == 1 ? value : std::max(maximum_, value);
}

void ValueHistogram::merge(const ValueHistogram& other) {
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        buckets_[i] += other.buckets_[i];
    }
    maximum_ = count_ == 0 ? other.maximum_ : std::max(maximum_, other.maximum_);
    count_ += other.count_;
    sum_ += other.sum_;
}

std::int64_t ValueHistogram::percentile(double fraction) const {
    if (count_ == 0) {
        return 0;
    }
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i];
        if (seen >= rank) {
            return lowestOf(i);
        }
    }
    return maximum_;
}

std::uint64_t ValueHistogram::countBetween(std::int64_t lo, std::int64_t hi) const {
    std::uint64_t total = 0;
    for (std::size_t i = bucketOf(lo); i <= bucketOf(hi); ++i) {
        total += buckets_[i];
    }
    return total;
}

void RunStatistics::add(const GameResult& result) {
    ++games;
    ++endings[static_cast<std::size_t>(result.ending)];
    scores.add(result.score);
    turns.add(result.turns);
    deepest.add(result.deepestLevel);
    answered += result.answered;
    ignored += result.ignored;
    punished += result.punished;
    sacrificeWorth += result.sacrificeWorth;
    draws += result.draws;
}

void RunStatistics::merge(const RunStatistics& other) {
    games += other.games;
    for (std::size_t i = 0; i < endings.size(); ++i) {
        endings[i] += other.endings[i];
    }
    scores.merge(other.scores);
    turns.merge(other.turns);
    deepest.merge(other.deepest);
    answered += other.answered;
    ignored += other.ignored;
    punished += other.punished;
    sacrificeWorth += other.sacrificeWorth;
    draws += other.draws;
}

}  // namespace quorb
