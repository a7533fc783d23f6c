#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace quorb {

/// A game among a policy's best: its tithe and the seed that plays it again.
struct TitheSeed {
    std::int32_t tithe = 0;
    std::uint32_t seed = 0;
    bool operator==(const TitheSeed&) const = default;
};

/// The numbers of a best game, in the order of its line in a tally file.
inline constexpr std::tuple kTitheSeedNumbers{&TitheSeed::tithe, &TitheSeed::seed};

/// How many of its best games a policy's tally keeps.
inline constexpr std::size_t kBestKept = 100;

/// The kBestKept games of highest tithe, ties going to the lower seed, kept exactly: merged
/// in any order, the tallies of games on distinct seeds keep the best of all of them.
class BestGames {
  public:
    void add(std::int32_t tithe, std::uint32_t seed) {
        const TitheSeed game{tithe, seed};
        if (games_.size() < kBestKept || before(game, games_.back())) {
            insert(game);
        }
    }
    void merge(const BestGames& other);
    /// Best first.
    const std::vector<TitheSeed>& games() const { return games_; }
    /// False for tallies read from a file that did not keep their best games; merged, they
    /// make the merge's unknown too.
    bool known() const { return known_; }
    void forget();
    /// Whether a ranks above b: the higher tithe, then the lower seed.
    static bool before(const TitheSeed& a, const TitheSeed& b) {
        return a.tithe != b.tithe ? a.tithe > b.tithe : a.seed < b.seed;
    }
    /// Adds a game read back from saved tallies; false unless it ranks below those restored
    /// before it and there is room for it.
    bool restore(const TitheSeed& game);

  private:
    void insert(const TitheSeed& game);

    std::vector<TitheSeed> games_;
    bool known_ = true;
};

}  // namespace quorb
