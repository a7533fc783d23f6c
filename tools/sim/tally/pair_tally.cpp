#include "sim/tally/pair_tally.h"

namespace quorb {

void PairTally::add(const GameResult& first, const GameResult& second) {
    ++(second.tithe > first.tithe ? better_ : second.tithe < first.tithe ? worse_ : same_);
    scoreDifference_.add(std::int64_t{second.score} - first.score);
    titheDifference_.add(std::int64_t{second.tithe} - first.tithe);
    for (const Ending ending : kEndings) {
        const bool byFirst = first.ending == ending;
        const bool bySecond = second.ending == ending;
        EndingPairs& pairs = endings_[static_cast<std::size_t>(ending)];
        ++(byFirst ? (bySecond ? pairs.both : pairs.firstOnly)
                   : (bySecond ? pairs.secondOnly : pairs.neither));
    }
}

void PairTally::merge(const PairTally& other) {
    better_ += other.better_;
    same_ += other.same_;
    worse_ += other.worse_;
    scoreDifference_.merge(other.scoreDifference_);
    titheDifference_.merge(other.titheDifference_);
    for (std::size_t i = 0; i < endings_.size(); ++i) {
        endings_[i].merge(other.endings_[i]);
    }
}

bool PairTally::fitsWith(const PairTally& other) const {
    return scoreDifference_.fitsWith(other.scoreDifference_) &&
           titheDifference_.fitsWith(other.titheDifference_);
}

PairTally PairTally::restored(std::uint64_t better, std::uint64_t same, std::uint64_t worse,
                              const Moments& scoreDifference, const Moments& titheDifference,
                              const std::array<EndingPairs, kEndings.size()>& endings) {
    PairTally tally;
    tally.better_ = better;
    tally.same_ = same;
    tally.worse_ = worse;
    tally.scoreDifference_ = scoreDifference;
    tally.titheDifference_ = titheDifference;
    tally.endings_ = endings;
    return tally;
}

}  // namespace quorb
