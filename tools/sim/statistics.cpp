/*
 * Gathers the figures of simulated games into counts, exact sums and histograms, and turns those
 * into means, 95% intervals and percentiles. A seed's results enter at RunTallies::add, which
 * gives each policy its game and each pair its two; PolicyTally then feeds its fields, its best
 * games and the matching cells. The lists kPolicyFields and kCellFields drive adding, checking and
 * merging alike. The merges here add without looking for overflow, so fitsWith has to be asked
 * first. Reading back has an order too: a histogram's buckets, then its totals.
 */
#include "statistics.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace quorb {

namespace {
constexpr int kStepBits = 9;  // 512 steps per power of two above the exact range
constexpr std::size_t kSteps = std::size_t{1} << kStepBits;
constexpr int kValueBits = 31;  // values are 32-bit and counted from 0
// Values below 1024 each get a bucket of their own in a cell's histograms. It must not be less
// than kStepBits, or the shifts between value and bucket would go negative.
constexpr int kCellExactBits = 10;
constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 0.975

long double wide(WideInt value) { return static_cast<long double>(value); }
}  // namespace

void Moments::merge(const Moments& other) {
    count_ += other.count_;
    sum_ += other.sum_;
    squares_ += other.squares_;
}

// A dry run of merge: the same three additions go into locals, so neither side changes whatever
// the answer.
bool Moments::fitsWith(const Moments& other) const {
    std::uint64_t count = 0;
    WideInt sum = 0;
    WideInt squares = 0;
    return !__builtin_add_overflow(count_, other.count_, &count) &&
           !__builtin_add_overflow(sum_, other.sum_, &sum) &&
           !__builtin_add_overflow(squares_, other.squares_, &squares);
}

double Moments::mean() const {
    return count_ == 0 ? 0.0 : static_cast<double>(wide(sum_) / static_cast<long double>(count_));
}

// One value says nothing about spread, so fewer than two give NaN rather than a width of 0. With
// count 3, sum 6 and squares 14, spread is 14 - 36 / 3 = 2, the variance 2 / 2 = 1, and the half
// width 1.96 * sqrt(1 / 3), about 1.13.
double Moments::halfWidth95() const {
    if (count_ < 2) {
        return std::nan("");
    }
    const auto n = static_cast<long double>(count_);
    const long double spread = wide(squares_) - wide(sum_) * wide(sum_) / n;
    // When the values are all but equal, the subtraction above can round to just below 0, and the
    // square root would then be NaN.
    const long double variance = std::max(0.0L, spread / (n - 1));
    return static_cast<double>(kZ95 * std::sqrt(variance / n));
}

Moments Moments::restored(std::uint64_t count, WideInt sum, WideInt squares) {
    Moments moments;
    moments.count_ = count;
    moments.sum_ = sum;
    moments.squares_ = squares;
    return moments;
}

// The Wilson score interval, which keeps a width even when no game or every game counts: 0 of 10
// gives 0 to about 0.28. part must not exceed whole, or p * (1 - p) turns negative under the root.
Interval proportionInterval95(std::uint64_t part, std::uint64_t whole) {
    if (whole == 0) {
        return {};
    }
    const auto n = static_cast<double>(whole);
    const double p = static_cast<double>(part) / n;
    const double z2 = kZ95 * kZ95;
    const double denominator = 1 + z2 / n;
    const double centre = (p + z2 / (2 * n)) / denominator;
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / denominator;
    // Rounding leaves centre - half a few 1e-17 from 0 at no part, and likewise at 1.
    return {part == 0 ? 0.0 : std::max(0.0, centre - half),
            part == whole ? 1.0 : std::min(1.0, centre + half)};
}

// One bucket per value below 2^exactBits, then kSteps for each power of two up to 2^30. With 10
// exact bits that is 1024 + 512 * 21 = 11776 buckets, and 2^31 - 1 falls in the last.
ValueHistogram::ValueHistogram(int exactBits)
    : exactBits_(exactBits),
      buckets_(
          (std::size_t{1} << exactBits) + kSteps * static_cast<std::size_t>(kValueBits - exactBits),
          0) {}

// Buckets rise with the value, which percentile and countBetween rely on. With 10 exact bits, 1500
// has exponent 10 and is shifted right by 1 to 750; dropping the leading bit leaves step 238, so
// the bucket is 1024 + 238 = 1262. 1501 shares it.
std::size_t ValueHistogram::bucketOf(std::int32_t value) const {
    const std::size_t exact = std::size_t{1} << exactBits_;
    if (value < 0) {
        // Values below 0 share the bucket of 0; only the moments and the maximum can tell them
        // apart.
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

// The inverse of bucketOf for a bucket's first value: 1262 with 10 exact bits gives step 238 and
// (512 + 238) << 1 = 1500. The bucket must exist, as one past the last would give 2^31, too large
// for the result.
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

// Both histograms must have the same exactBits, since buckets are added index by index.
void ValueHistogram::merge(const ValueHistogram& other) {
    if (other.count() == 0) {
        return;
    }
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        buckets_[i] += other.buckets_[i];
    }
    // An empty histogram's maximum is no value it has seen, so it must not win over a negative
    // one. This comes before the moments merge, while count() is still this side's own.
    maximum_ = count() == 0 ? other.maximum_ : std::max(maximum_, other.maximum_);
    moments_.merge(other.moments_);
}

// No bucket holds more values than the count, so a count that fits keeps them all within
// theirs.
bool ValueHistogram::fitsWith(const ValueHistogram& other) const {
    return moments_.fitsWith(other.moments_);
}

// Takes the value of nearest rank: half of 5 values is 2.5, so the third smallest. A fraction of 0
// still asks for the first. Above the exact range the answer is the low end of its bucket, so it
// can be below the value itself.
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
    // Reached only when the rank is beyond the values counted, as with a fraction above 1.
    return maximum_;
}

// Counts whole buckets, so above the exact range both ends widen to bucket borders: with 10 exact
// bits, 1500 to 1500 also counts the 1501s.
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
            // A bucket ends just below the next one's start; the last has no next and ends at the
            // largest 32-bit value.
            const std::int32_t highest =
                i + 1 < buckets_.size() ? lowestOf(i + 1) - 1 : std::int32_t{0x7fffffff};
            filled.push_back({lowestOf(i), highest, buckets_[i]});
        }
    }
    return filled;
}

// Accepts only a value that starts a bucket: with 10 exact bits 1500 passes and 1501 does not,
// which also catches figures saved with other bucket borders. A bucket given twice adds up.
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

// To be called once the buckets are back, as it checks the totals against them: the counts must
// add up to the moments' count, and the maximum must lie in the highest filled bucket. On false
// the moments and maximum stay as they were, but the restored buckets remain.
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

namespace {
// Run at compile time over both field lists, so a misplaced entry stops the build. Differences
// need Moments because they can be negative, and a histogram would put all of those in bucket 0.
template <typename Fields>
constexpr bool heldWhereTheyCanBeTaken(const Fields& fields) {
    bool good = true;
    forEachField(fields, [&](const auto& field) {
        using Holder = typename std::remove_cvref_t<decltype(field)>::Holder;
        const FigureKind kind = field.figure.kind;
        good = good && (kind == FigureKind::endings) == std::is_same_v<Holder, EndingCounts> &&
               (kind == FigureKind::endings || field.figure.value != nullptr) &&
               (kind != FigureKind::difference || std::is_same_v<Holder, Moments>);
    });
    return good;
}
static_assert(heldWhereTheyCanBeTaken(kCellFields) && heldWhereTheyCanBeTaken(kPolicyFields),
              "endings go in EndingCounts, differences in Moments, and every other figure "
              "takes a value of the game");

// The holder's type picks the branch at compile time; the figure's kind matters only for Moments,
// which hold plain values as well as differences.
template <typename Holder>
void record(Holder& holder, const Figure& figure, const GameResult& result,
            const GameResult& first) {
    if constexpr (std::is_same_v<Holder, EndingCounts>) {
        holder.add(result.ending);
    } else if constexpr (std::is_same_v<Holder, Moments>) {
        // Widened before subtracting, since two 32-bit values can differ by more than 32 bits
        // hold.
        const std::int64_t value = result.*figure.value;
        holder.add(figure.kind == FigureKind::difference ? value - first.*figure.value : value);
    } else {
        holder.add(result.*figure.value);
    }
}

template <typename Tally, typename Fields>
void addGame(Tally& tally, const Fields& fields, const GameResult& result,
             const GameResult& first) {
    forEachField(fields, [&](const auto& field) {
        record(tally.*field.member, field.figure, result, first);
    });
}

template <typename Tally, typename Fields>
bool tallyFits(const Tally& tally, const Fields& fields, const Tally& other) {
    bool fits = true;
    forEachField(fields, [&](const auto& field) {
        fits = fits && (tally.*field.member).fitsWith(other.*field.member);
    });
    return fits;
}

template <typename Tally, typename Fields>
void mergeTally(Tally& tally, const Fields& fields, const Tally& other) {
    forEachField(fields,
                 [&](const auto& field) { (tally.*field.member).merge(other.*field.member); });
}
}  // namespace

void EndingCounts::merge(const EndingCounts& other) {
    for (std::size_t i = 0; i < games_.size(); ++i) {
        games_[i] += other.games_[i];
    }
}

bool EndingCounts::fitsWith(const EndingCounts& other) const {
    for (std::size_t i = 0; i < games_.size(); ++i) {
        std::uint64_t games = 0;
        if (__builtin_add_overflow(games_[i], other.games_[i], &games)) {
            return false;
        }
    }
    return true;
}

std::uint64_t EndingCounts::count() const {
    std::uint64_t total = 0;
    for (const std::uint64_t games : games_) {
        total += games;
    }
    return total;
}

// Keeps the list sorted best first, so its last game is the one to beat in add and the one dropped
// when the list grows to kBestKept + 1.
void BestGames::insert(const TitheSeed& game) {
    games_.insert(std::upper_bound(games_.begin(), games_.end(), game, before), game);
    if (games_.size() > kBestKept) {
        games_.pop_back();
    }
}

// Two sorted lists are merged and cut to kBestKept. That loses nothing: a game already dropped
// from either list had kBestKept better ones there. If either side is unknown the result is
// unknown and empty.
void BestGames::merge(const BestGames& other) {
    if (!other.known_) {
        forget();
    }
    if (!known_) {
        return;
    }
    std::vector<TitheSeed> both;
    both.reserve(games_.size() + other.games_.size());
    std::merge(games_.begin(), games_.end(), other.games_.begin(), other.games_.end(),
               std::back_inserter(both), before);
    both.resize(std::min(both.size(), kBestKept));
    games_ = std::move(both);
}

void BestGames::forget() {
    games_.clear();
    known_ = false;
}

// Games must come best first; an exact repeat of the last one is refused too.
bool BestGames::restore(const TitheSeed& game) {
    if (!known_ || games_.size() >= kBestKept ||
        (!games_.empty() && !before(games_.back(), game))) {
        return false;
    }
    games_.push_back(game);
    return true;
}

CellTally::CellTally() : scores(kCellExactBits), tithes(kCellExactBits) {}

// No cell field is a difference, so the game stands in for the first policy's and is never
// subtracted.
void CellTally::add(const GameResult& result) { addGame(*this, kCellFields, result, result); }

void CellTally::merge(const CellTally& other) { mergeTally(*this, kCellFields, other); }

bool CellTally::fitsWith(const CellTally& other) const {
    return tallyFits(*this, kCellFields, other);
}

PolicyTally::PolicyTally(bool withCells, bool withDevoteeCells) {
    if (withCells) {
        cells.resize(std::size_t{kRoles} * kAlignments);
    }
    if (withDevoteeCells) {
        devoteeCells.resize(std::size_t{kRoles} * kGenders);
    }
}

// A game whose rows are out of range, such as 0 for never set up, still counts for the policy but
// enters no cell, so the cells can add up to fewer games. The range checks also guard the index:
// role 13 with alignment 3 gives 12 * 3 + 2 = 38, the last of 39.
void PolicyTally::add(const GameResult& result, const GameResult& first) {
    addGame(*this, kPolicyFields, result, first);
    best.add(result.tithe, result.seed);
    const bool known = result.role >= 1 && result.role <= kRoles && result.alignment >= 1 &&
                       result.alignment <= kAlignments;
    if (!cells.empty() && known) {
        cells[cellOf(result.role, result.alignment)].add(result);
    }
    const bool played = result.devoteeRole >= 1 && result.devoteeRole <= kRoles &&
                        result.devoteeGender >= 1 && result.devoteeGender <= kGenders;
    if (!devoteeCells.empty() && played) {
        devoteeCells[devoteeCellOf(result.devoteeRole, result.devoteeGender)].add(result);
    }
}

void PolicyTally::merge(const PolicyTally& other) {
    mergeTally(*this, kPolicyFields, other);
    best.merge(other.best);
    for (std::size_t i = 0; i < cells.size() && i < other.cells.size(); ++i) {
        cells[i].merge(other.cells[i]);
    }
    for (std::size_t i = 0; i < devoteeCells.size() && i < other.devoteeCells.size(); ++i) {
        devoteeCells[i].merge(other.devoteeCells[i]);
    }
}

// The best games need no check, as their merge caps the list and adds no counts.
bool PolicyTally::fitsWith(const PolicyTally& other) const {
    if (!tallyFits(*this, kPolicyFields, other)) {
        return false;
    }
    for (std::size_t i = 0; i < cells.size() && i < other.cells.size(); ++i) {
        if (!cells[i].fitsWith(other.cells[i])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < devoteeCells.size() && i < other.devoteeCells.size(); ++i) {
        if (!devoteeCells[i].fitsWith(other.devoteeCells[i])) {
            return false;
        }
    }
    return true;
}

RunTallies::RunTallies(std::size_t policyCount, bool withCells, bool withDevoteeCells,
                       bool everyPair)
    : allPairs(everyPair) {
    // At least one policy, because games() reads the front one.
    const std::size_t count = std::max<std::size_t>(1, policyCount);
    for (std::size_t i = 0; i < count; ++i) {
        policies.emplace_back(withCells, withDevoteeCells);
    }
    // Four policies give the 3 pairs against the first, or all 6 with allPairs. merge and fitsWith
    // match pairs by position, so this order must be the same on both sides.
    for (std::size_t first = 0; first < (allPairs ? count : 1); ++first) {
        for (std::size_t second = first + 1; second < count; ++second) {
            pairs.push_back({first, second, {}});
        }
    }
}

// Position in the span is the policy's place in the run. An empty span does nothing, and a short
// one leaves the later policies without a game.
void RunTallies::add(std::span<const GameResult> seedResults) {
    for (std::size_t i = 0; i < policies.size() && i < seedResults.size(); ++i) {
        policies[i].add(seedResults[i], seedResults.front());
    }
    for (PolicyPair& pair : pairs) {
        // first is below second, so this one test covers both indexes.
        if (pair.second < seedResults.size()) {
            pair.tally.add(seedResults[pair.first], seedResults[pair.second]);
        }
    }
}

bool RunTallies::fitsWith(const RunTallies& other) const {
    for (std::size_t i = 0; i < policies.size() && i < other.policies.size(); ++i) {
        if (!policies[i].fitsWith(other.policies[i])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < pairs.size() && i < other.pairs.size(); ++i) {
        if (!pairs[i].tally.fitsWith(other.pairs[i].tally)) {
            return false;
        }
    }
    return true;
}

void RunTallies::merge(const RunTallies& other) {
    for (std::size_t i = 0; i < policies.size() && i < other.policies.size(); ++i) {
        policies[i].merge(other.policies[i]);
    }
    // Pairs covering only part of the games would mislead, so they go as soon as one side lacks
    // them. If this side lacks them, its list is already empty and the loop below does nothing.
    if (!other.pairsKnown) {
        forgetPairs();
    }
    for (std::size_t i = 0; i < pairs.size() && i < other.pairs.size(); ++i) {
        pairs[i].tally.merge(other.pairs[i].tally);
    }
}

void RunTallies::forgetPairs() {
    pairs.clear();
    pairsKnown = false;
}

}  // namespace quorb
