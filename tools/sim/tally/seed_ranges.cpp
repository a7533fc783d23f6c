/*
 * Does the arithmetic on stretches of seeds: cutting a run into shards, finding overlaps, joining
 * neighbours and writing them as text. Seeds wrap from 2^32 - 1 to 0, so distances between first
 * seeds are taken in 32 bits, while counts are 64-bit because one range can hold all 2^32. A Shard
 * works its part out anew on each call, and needs index and count to be at least 1.
 */
#include "sim/tally/seed_ranges.h"

#include <algorithm>

#include "sim/tally/text_format.h"

namespace quorb {

namespace {
constexpr std::uint64_t kAllSeeds = kSeedCount;
}  // namespace

// Each earlier part gives the short length, plus one game for each longer part among them. Part 3
// of 3 over 10 games starts at 2 * 3 + min(2, 1) = 7.
std::uint64_t Shard::firstGame() const {
    const std::uint64_t before = index - 1;
    return before * (whole.games / count) + std::min(before, whole.games % count);
}

SeedRange Shard::seeds() const {
    const bool longer = index <= whole.games % count;
    return {static_cast<std::uint32_t>(whole.first + firstGame()),  // mod 2^32
            whole.games / count + (longer ? 1 : 0)};
}

bool Shard::holds(const SeedRange& range) const {
    const SeedRange part = seeds();
    // How far into the part range starts. The lengths are compared first so that the subtraction
    // cannot wrap. In the part 5-7, the range 6-7 gives 1 <= 1 and fits; 7-8 gives 2 <= 1 and does
    // not.
    const auto offset = static_cast<std::uint32_t>(range.first - part.first);  // mod 2^32
    return range.games <= part.games && offset <= part.games - range.games;
}

std::string Shard::name() const { return std::to_string(index) + "/" + std::to_string(count); }

std::string Shard::wholeText() const {
    return whole.games >= kSeedCount ? seedRangesText({whole}) : "seeds " + seedRangesText({whole});
}

bool byFirstSeed(const SeedRange& a, const SeedRange& b) { return a.first < b.first; }

bool seedsOverlap(const SeedRange& a, const SeedRange& b) {
    if (a.games >= kAllSeeds || b.games >= kAllSeeds) {
        return a.games > 0 && b.games > 0;
    }
    // With a holding 4294967295, 0 and 1 and b starting at 1, this is 2, less than a's 3 games, so
    // an overlap past the wrap is found.
    const auto fromA = static_cast<std::uint32_t>(b.first - a.first);  // modulo 2^32
    const auto fromB = static_cast<std::uint32_t>(a.first - b.first);
    return fromA < a.games || fromB < b.games;
}

// Of two ranges that overlap, one starts inside the other, and so does the range that
// starts next after it, going round past 2^32 - 1: some neighbours overlap.
std::optional<std::pair<std::size_t, std::size_t>> overlappingRanges(
    const std::vector<SeedRange>& ranges) {
    std::vector<std::size_t> order(ranges.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return byFirstSeed(ranges[a], ranges[b]); });
    // A lone range would be its own neighbour in the loop and seem to overlap itself.
    if (order.size() < 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t a = order[i];
        const std::size_t b = order[(i + 1) % order.size()];
        if (seedsOverlap(ranges[a], ranges[b])) {
            return std::pair{std::min(a, b), std::max(a, b)};
        }
    }
    return std::nullopt;
}

std::vector<SeedRange> joinSeedRanges(std::vector<SeedRange> ranges) {
    std::sort(ranges.begin(), ranges.end(), byFirstSeed);
    const auto touches = [](const SeedRange& a, const SeedRange& b) {
        return a.games < kAllSeeds && static_cast<std::uint32_t>(a.first + a.games) == b.first;
    };
    std::vector<SeedRange> joined;
    for (const SeedRange& range : ranges) {
        if (!joined.empty() && touches(joined.back(), range)) {
            joined.back().games += range.games;
        } else {
            joined.push_back(range);
        }
    }
    // A run past 2^32 - 1 goes on from 0: its two ends join across the wrap.
    if (joined.size() > 1 && touches(joined.back(), joined.front())) {
        joined.back().games += joined.front().games;
        joined.erase(joined.begin());
        // 296 seeds from 4294967000 and 704 from 0 become 1000 from 4294967000, moved to the front
        // in place of the range taken in.
        std::rotate(joined.begin(), joined.end() - 1, joined.end());
    }
    return joined;
}

std::string seedRangesText(const std::vector<SeedRange>& seeds) {
    std::string text;
    for (const SeedRange& range : seeds) {
        text += text.empty() ? "" : ", ";
        // Kept in 64 bits so that passing the end shows: 1000 seeds from 4294967000 give
        // 4294967999, which less 2^32 is 703.
        const std::uint64_t last = std::uint64_t{range.first} + range.games - 1;
        // Tested first, as all the seeds from 1 would otherwise read "1-4294967295 and 0-0".
        if (range.games >= kSeedCount) {
            text += format("all %llu seeds", static_cast<unsigned long long>(kSeedCount));
        } else if (last >= kSeedCount) {
            // Past 2^32 - 1 the seeds go on from 0.
            text += format("%u-4294967295 and 0-%llu", range.first,
                           static_cast<unsigned long long>(last - kSeedCount));
        } else {
            text += format("%u-%llu", range.first, static_cast<unsigned long long>(last));
        }
    }
    return text;
}

}  // namespace quorb
