/*
 * Tallies two policies' games seed by seed. Adding a pair of games updates the shares, both
 * differences and each ending's table, so all of them cover the same seeds. Merging and the check
 * for room both walk kPairFields.
 */
#include "sim/tally/pair_tally.h"

namespace quorb {

void TitheShares::merge(const TitheShares& other) { mergeCounts(*this, other, kTitheShareCounts); }

bool TitheShares::fitsWith(const TitheShares& other) const {
    return countsFit(*this, other, kTitheShareCounts);
}

std::uint64_t TitheShares::count() const { return totalOf(*this, kTitheShareCounts); }

void PairedEndings::merge(const PairedEndings& other) {
    for (const Ending ending : kEndings) {
        (*this)[ending].merge(other[ending]);
    }
}

bool PairedEndings::fitsWith(const PairedEndings& other) const {
    for (const Ending ending : kEndings) {
        if (!(*this)[ending].fitsWith(other[ending])) {
            return false;
        }
    }
    return true;
}

void PairTally::add(const GameResult& first, const GameResult& second) {
    // Exactly one share grows per seed, which lets their total serve as the number of seeds.
    ++(second.tithe > first.tithe   ? shares_.better
       : second.tithe < first.tithe ? shares_.worse
                                    : shares_.same);
    // Widened before subtracting: 2'000'000'000 less -1'000'000'000 would overflow 32 bits.
    scoreDifference_.add(std::int64_t{second.score} - first.score);
    titheDifference_.add(std::int64_t{second.tithe} - first.tithe);
    // Each ending's table gets the seed, in neither when no game ended so.
    for (const Ending ending : kEndings) {
        const bool byFirst = first.ending == ending;
        const bool bySecond = second.ending == ending;
        EndingPairs& pairs = endings_[ending];
        ++(byFirst ? (bySecond ? pairs.both : pairs.firstOnly)
                   : (bySecond ? pairs.secondOnly : pairs.neither));
    }
}

void PairTally::merge(const PairTally& other) { mergeFields(*this, kPairFields, other); }

bool PairTally::fitsWith(const PairTally& other) const {
    return fieldsFit(*this, kPairFields, other);
}

}  // namespace quorb
