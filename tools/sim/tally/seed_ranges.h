#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorb {

/// How many seeds there are, and so the most games a run can play.
inline constexpr std::uint64_t kSeedCount = std::uint64_t{1} << 32;

/// One stretch of seeds: first, first + 1, ... (modulo 2^32), one game each.
struct SeedRange {
    std::uint32_t first = 1;
    std::uint64_t games = 0;
    bool operator==(const SeedRange&) const = default;
};

/// One of count nearly equal parts of a run's seeds, as --shard names it: index from 1, and
/// the first whole.games % count parts one game longer than the others.
struct Shard {
    std::uint64_t index = 1;
    std::uint64_t count = 1;
    SeedRange whole;  ///< the run's seeds, at least count games of them

    /// The run's number, from 0, of this part's first game.
    std::uint64_t firstGame() const;
    /// The seeds of this part.
    SeedRange seeds() const;
    /// Whether every seed of range is one of this part's.
    bool holds(const SeedRange& range) const;
    /// "3/10", as --shard is given it.
    std::string name() const;
    /// The run's seeds in words: "seeds 1-10001", or "all 4294967296 seeds".
    std::string wholeText() const;
    bool operator==(const Shard&) const = default;
};

/// Orders ranges by their first seeds, whatever their lengths.
bool byFirstSeed(const SeedRange& a, const SeedRange& b);

/// Whether two stretches of seeds share a seed, modulo 2^32.
bool seedsOverlap(const SeedRange& a, const SeedRange& b);

/// Two ranges of the list (their places in it) that share a seed, if any: sorted, only
/// neighbours need comparing, so a file of many ranges is read in O(n log n).
std::optional<std::pair<std::size_t, std::size_t>> overlappingRanges(
    const std::vector<SeedRange>& ranges);

/// Ranges in order with touching ones joined, as one run over them would have them.
std::vector<SeedRange> joinSeedRanges(std::vector<SeedRange> ranges);

/// The seeds as "1-1000, 5001-6000"; a range past 2^32 - 1 as "4294967000-4294967295 and
/// 0-703", and one of 2^32 as "all 4294967296 seeds".
std::string seedRangesText(const std::vector<SeedRange>& seeds);

}  // namespace quorb
