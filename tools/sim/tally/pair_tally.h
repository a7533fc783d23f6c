#pragma once

#include <array>
#include <cstdint>

#include "state/ending.h"
#include "sim/stats/ending_pairs.h"
#include "sim/stats/moments.h"
#include "sim/tally/game_result.h"

namespace quorb {

/// Two policies played on the same seeds, the second measured against the first. Every
/// figure is a count or an exact sum, so merging in any order gives the same figures.
class PairTally {
  public:
    /// The two policies' games on one seed.
    void add(const GameResult& first, const GameResult& second);
    void merge(const PairTally& other);
    /// Whether merge(other) keeps every count and sum within its type.
    bool fitsWith(const PairTally& other) const;
    /// A tally read back from saved figures, as they were saved.
    static PairTally restored(std::uint64_t better, std::uint64_t same, std::uint64_t worse,
                              const Moments& scoreDifference, const Moments& titheDifference,
                              const std::array<EndingPairs, kEndings.size()>& endings);

    std::uint64_t seeds() const { return better_ + same_ + worse_; }
    /// Seeds where the second's tithe is above the first's.
    std::uint64_t better() const { return better_; }
    std::uint64_t same() const { return same_; }
    std::uint64_t worse() const { return worse_; }
    /// The second's score less the first's, one value per seed.
    const Moments& scoreDifference() const { return scoreDifference_; }
    /// The second's tithe less the first's, one value per seed.
    const Moments& titheDifference() const { return titheDifference_; }
    const EndingPairs& ending(Ending ending) const {
        return endings_[static_cast<std::size_t>(ending)];
    }

  private:
    std::uint64_t better_ = 0;
    std::uint64_t same_ = 0;
    std::uint64_t worse_ = 0;
    Moments scoreDifference_;
    Moments titheDifference_;
    std::array<EndingPairs, kEndings.size()> endings_{};
};

}  // namespace quorb
