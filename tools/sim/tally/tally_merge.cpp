/*
 * Joins saved runs of the same options over separate seeds into one run. add takes them one at a
 * time: the first becomes the base, and a later one passes every check before anything is changed,
 * so a refused run leaves the merge as it was. missingShard then names a gap among the shards, and
 * finish moves the result out, so it comes last and needs an add that succeeded. Beside the merged
 * run are kept the name each seed range came with, ordered by first seed, and the shards held, for
 * the checks and the wording of refusals.
 */
#include <algorithm>
#include <tuple>

#include "sim/tally/policies.h"
#include "sim/tally/run_description.h"
#include "sim/tally/seed_ranges.h"
#include "sim/tally/tally_file.h"
#include "storage/version.h"

namespace quorb {

namespace {
// What the two runs were asked to do differently, as "answers help, not patient".
std::string optionDifference(const RunDescription& a, const RunDescription& b) {
    const auto letter = [](char c) {
        return c == '\0' ? std::string("picked per game") : std::string(1, c);
    };
    if (a.settings.role != b.settings.role) {
        return "profession " + letter(a.settings.role) + ", not " + letter(b.settings.role);
    }
    if (a.settings.alignment != b.settings.alignment) {
        return "alignment " + letter(a.settings.alignment) + ", not " +
               letter(b.settings.alignment);
    }
    if (a.settings.debug != b.settings.debug) {
        return std::string("debug ") + (a.settings.debug ? "on, not off" : "off, not on");
    }
    if (a.policies != b.policies) {
        return "answers " + policyNames(a.policies, ",") + ", not " + policyNames(b.policies, ",");
    }
    if (a.shape.allPairs != b.shape.allPairs) {
        return std::string("--pairs ") + (a.shape.allPairs ? "on, not off" : "off, not on");
    }
    // Reached when nothing above differs: add asks only once sameOptions has failed, so the tables
    // are what is left to name.
    return "--by " + a.byName() + ", not " + b.byName();
}
}  // namespace

std::optional<std::string> ShardMerger::add(const std::string& name, SavedRun saved) {
    // A tally belongs to the rules that played it, and a merge is saved and reported as
    // this version's.
    if (saved.version != programVersion()) {
        return "cannot merge " + name + ": it was saved by quorb-sim " + saved.version +
               ", not this quorb-sim " + std::string(programVersion());
    }
    const auto byFirst = [](const auto& a, const auto& b) { return byFirstSeed(a.first, b.first); };
    if (!merged_) {
        firstName_ = name;
        if (saved.run.shard) {
            shards_.emplace_back(*saved.run.shard, name);
        }
        // The ranges are copied out with their name before saved is moved from below, and sorted
        // for the binary search of later calls.
        for (const SeedRange& range : saved.run.seeds) {
            owners_.emplace_back(range, name);
        }
        std::sort(owners_.begin(), owners_.end(), byFirst);
        merged_ = std::move(saved);
        return std::nullopt;
    }
    const std::string both = "cannot merge " + name + " with " + firstName_ + ": ";
    if (!saved.run.sameOptions(merged_->run)) {
        return both + "it was run with " + optionDifference(saved.run, merged_->run);
    }
    // A run without a shard matches nothing here, as an empty optional never equals a shard.
    const auto twice = std::find_if(shards_.begin(), shards_.end(), [&](const auto& held) {
        return saved.run.shard == held.first;
    });
    if (twice != shards_.end()) {
        const Shard& shard = twice->first;
        return "cannot merge " + name + " with " + twice->second + ": both hold shard " +
               shard.name() + " of " + shard.wholeText();
    }
    // The ranges held are apart: one that shares a seed with a new range is the last to
    // start at or before it, or the first to start after it, each going round past 2^32 - 1.
    for (const SeedRange& range : saved.run.seeds) {
        // With ranges held from 100, 200 and 300, a new one from 250 is checked against those from
        // 200 and 300.
        const auto after = std::upper_bound(
            owners_.begin(), owners_.end(), range,
            [](const SeedRange& r, const auto& owner) { return r.first < owner.first.first; });
        // Before the first range comes the last, which may run past the top seed and on from 0;
        // after the last comes the first. With a single range held, both are that one.
        const auto& before = after == owners_.begin() ? owners_.back() : *(after - 1);
        const auto& next = after == owners_.end() ? owners_.front() : *after;
        for (const auto* owner : {&before, &next}) {
            if (seedsOverlap(range, owner->first)) {
                std::string refusal = "cannot merge " + name + " with " + owner->second;
                refusal += ": their seeds overlap (" + seedRangesText({range});
                refusal += " in " + name + ", " + seedRangesText({owner->first});
                refusal += " in " + owner->second + ")";
                return refusal;
            }
        }
    }
    // Asked before anything is added, as the merge below could not be undone halfway.
    if (!merged_->tallies.fitsWith(saved.tallies)) {
        return both + "their sums together would pass 128 bits";
    }
    const std::size_t held = owners_.size();
    for (const SeedRange& range : saved.run.seeds) {
        owners_.emplace_back(range, name);
        merged_->run.seeds.push_back(range);
    }
    // inplace_merge needs both parts in order: the ranges held before already are, so only the new
    // tail is sorted.
    std::sort(owners_.begin() + static_cast<std::ptrdiff_t>(held), owners_.end(), byFirst);
    std::inplace_merge(owners_.begin(), owners_.begin() + static_cast<std::ptrdiff_t>(held),
                       owners_.end(), byFirst);
    merged_->tallies.merge(saved.tallies);
    if (saved.run.shard) {
        shards_.emplace_back(*saved.run.shard, name);
    }
    return std::nullopt;
}

// True when one shard was added and every merged seed lies within it, even if runs without a shard
// were added too. The result is then still that shard.
bool ShardMerger::inOneShard() const {
    if (shards_.size() != 1) {
        return false;
    }
    const Shard& shard = shards_.front().first;
    return std::all_of(merged_->run.seeds.begin(), merged_->run.seeds.end(),
                       [&](const SeedRange& range) { return shard.holds(range); });
}

// A merge without shards, or within a single one, has nothing to miss. Otherwise each run that has
// a shard here needs all of its shards, and the first gap found is named.
std::optional<std::string> ShardMerger::missingShard() const {
    if (shards_.empty() || inOneShard()) {
        return std::nullopt;
    }
    // By run, then by index: each run's shards in a row, none twice, as add refuses that.
    std::vector<Shard> shards;
    for (const auto& [shard, name] : shards_) {
        shards.push_back(shard);
    }
    const auto key = [](const Shard& s) {
        return std::tuple(s.whole.first, s.whole.games, s.count, s.index);
    };
    std::sort(shards.begin(), shards.end(),
              [&](const Shard& a, const Shard& b) { return key(a) < key(b); });
    const auto sameRun = [](const Shard& a, const Shard& b) {
        return a.whole == b.whole && a.count == b.count;
    };
    for (std::size_t first = 0; first < shards.size();) {
        // The lowest index not yet seen. Shards 1, 2 and 4 of 4 take it to 3, where it stays, so
        // shard 3 is named; a full set takes it to 5, past the count.
        std::uint64_t wanted = 1;
        std::size_t next = first;
        for (; next < shards.size() && sameRun(shards[next], shards[first]); ++next) {
            if (shards[next].index == wanted) {
                ++wanted;
            }
        }
        const Shard& run = shards[first];
        if (wanted <= run.count) {
            std::string refusal = "cannot merge the shards of " + run.wholeText();
            refusal += ": shard " + Shard{wanted, run.count, run.whole}.name() + " is missing";
            return refusal;
        }
        first = next;
    }
    return std::nullopt;
}

SavedRun ShardMerger::finish() {
    // Worked out before the move, as it reads the merged seeds.
    const bool oneShard = inOneShard();
    SavedRun merged = std::move(*merged_);
    merged.run.seeds = joinSeedRanges(std::move(merged.run.seeds));
    // The merged run still carries the shard of the first one added, which would be wrong once
    // others have joined it: shards 1 and 2 of 2 together are no shard.
    merged.run.shard = oneShard ? std::optional(shards_.front().first) : std::nullopt;
    return merged;
}

}  // namespace quorb
