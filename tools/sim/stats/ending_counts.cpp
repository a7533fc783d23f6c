/*
 * Keeps a tally's merging, checking and totalling to one walk over an array indexed by ending. The
 * additions in merge wrap silently on overflow, so fitsWith, which changes neither side, belongs
 * before it.
 */
#include "sim/stats/ending_counts.h"

namespace quorb {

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

}  // namespace quorb
