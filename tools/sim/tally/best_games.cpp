/*
 * Keeps a policy's top games as one list, sorted best first and cut to kBestKept, which is emptied
 * for good once its games are unknown.
 */
#include "sim/tally/best_games.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quorb {

void BestGames::insert(const TitheSeed& game) {
    // Inserting at the upper bound keeps the order without a new sort.
    games_.insert(std::upper_bound(games_.begin(), games_.end(), game, before), game);
    if (games_.size() > kBestKept) {
        games_.pop_back();
    }
}

void BestGames::merge(const BestGames& other) {
    // Forgetting comes first, so that one unknown side empties the result whichever side it is.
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

bool BestGames::restore(const TitheSeed& game) {
    // An equal game is refused too, so a repeated line fails.
    if (!known_ || games_.size() >= kBestKept ||
        (!games_.empty() && !before(games_.back(), game))) {
        return false;
    }
    games_.push_back(game);
    return true;
}

}  // namespace quorb
