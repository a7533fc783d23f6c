#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "sim/stats/count_members.h"
#include "sim/stats/ending_pairs.h"
#include "sim/stats/moments.h"
#include "sim/tally/figures.h"
#include "sim/tally/game_result.h"
#include "state/ending.h"

namespace quorb {

/// The seeds of two policies by the second's tithe against the first's.
struct TitheShares {
    std::uint64_t better = 0;  ///< seeds where the second's tithe is above the first's
    std::uint64_t same = 0;
    std::uint64_t worse = 0;

    void merge(const TitheShares& other);
    /// Whether merge(other) keeps every count within its type.
    bool fitsWith(const TitheShares& other) const;
    std::uint64_t count() const;
};

/// Every count of the shares, in the order of a tally file's shares line.
inline constexpr CountMembers<TitheShares, 3> kTitheShareCounts{
    &TitheShares::better, &TitheShares::same, &TitheShares::worse};

/// Each ending's paired table, in the order of kEndings.
struct PairedEndings {
    std::array<EndingPairs, kEndings.size()> byEnding{};

    EndingPairs& operator[](Ending ending) { return byEnding[static_cast<std::size_t>(ending)]; }
    const EndingPairs& operator[](Ending ending) const {
        return byEnding[static_cast<std::size_t>(ending)];
    }
    void merge(const PairedEndings& other);
    /// Whether merge(other) keeps every count within its type.
    bool fitsWith(const PairedEndings& other) const;
};

/// Two policies played on the same seeds, the second measured against the first. Every
/// figure is a count or an exact sum, so merging in any order gives the same figures.
class PairTally {
  public:
    /// The two policies' games on one seed.
    void add(const GameResult& first, const GameResult& second);
    void merge(const PairTally& other);
    /// Whether merge(other) keeps every count and sum within its type.
    bool fitsWith(const PairTally& other) const;

    std::uint64_t seeds() const { return shares_.count(); }
    /// Seeds where the second's tithe is above the first's.
    std::uint64_t better() const { return shares_.better; }
    std::uint64_t same() const { return shares_.same; }
    std::uint64_t worse() const { return shares_.worse; }
    /// The second's score less the first's, one value per seed.
    const CubicMoments& scoreDifference() const { return scoreDifference_; }
    /// The second's tithe less the first's, one value per seed.
    const CubicMoments& titheDifference() const { return titheDifference_; }
    const EndingPairs& ending(Ending ending) const { return endings_[ending]; }

    /// Every figure of a pair, in the order of the tally file, which merging, checking and
    /// the file walk; through it alone is a tally read back from a file set.
    static constexpr auto fields();

  private:
    TitheShares shares_;
    CubicMoments scoreDifference_;
    CubicMoments titheDifference_;
    PairedEndings endings_;
};

constexpr auto PairTally::fields() {
    return std::tuple{
        Field{figures::titheShares, &PairTally::shares_},
        Field{figures::scoreDifference, &PairTally::scoreDifference_},
        Field{figures::titheDifference, &PairTally::titheDifference_},
        Field{figures::pairedEndings, &PairTally::endings_},
    };
}

/// Every figure of a pair, in the order of the tally file.
inline constexpr auto kPairFields = PairTally::fields();

}  // namespace quorb
