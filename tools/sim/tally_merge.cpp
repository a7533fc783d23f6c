/*
 * Combines saved runs of the same simulation, played over separate seeds, into a single run.
 * ShardMerger::add keeps the first run as the base and compares each later one with it, answering
 * a mismatch or a shared seed with a message and otherwise folding in the tallies. finish then
 * joins the collected seed ranges and hands the result over. Seeds count modulo 2^32, so both
 * range helpers allow for a range that passes the top and goes on from 0.
 */
#include <algorithm>

#include "report.h"
#include "tally_file.h"

namespace quorb {

namespace {
constexpr std::uint64_t kAllSeeds = std::uint64_t{1} << 32;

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
    // Reached when none of the checks above found a difference, so call this only for runs whose
    // options are known to differ.
    return "--by " + std::string(a.by().name) + ", not " + std::string(b.by().name);
}
}  // namespace

bool seedsOverlap(const SeedRange& a, const SeedRange& b) {
    if (a.games >= kAllSeeds || b.games >= kAllSeeds) {
        return a.games > 0 && b.games > 0;
    }
    // A range starts inside the other when the distance between their starts, modulo 2^32, is
    // below the other's length. For a = {4294967290, 10 games} and b = {2, 5 games}, fromA is 8,
    // below 10, so they overlap.
    const auto fromA = static_cast<std::uint32_t>(b.first - a.first);  // modulo 2^32
    const auto fromB = static_cast<std::uint32_t>(a.first - b.first);
    return fromA < a.games || fromB < b.games;
}

std::vector<SeedRange> joinSeedRanges(std::vector<SeedRange> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const SeedRange& a, const SeedRange& b) { return a.first < b.first; });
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
        // For example {0, 4 games} and {4294967290, 6 games} become {4294967290, 10 games}, which
        // the rotation then puts first.
        joined.back().games += joined.front().games;
        joined.erase(joined.begin());
        std::rotate(joined.begin(), joined.end() - 1, joined.end());
    }
    return joined;
}

std::optional<std::string> ShardMerger::add(const std::string& name, SavedRun saved) {
    if (!merged_) {
        firstName_ = name;
        for (const SeedRange& range : saved.run.seeds) {
            owners_.emplace_back(range, name);
        }
        merged_ = std::move(saved);
        return std::nullopt;
    }
    // Every check comes before the first change, so a refused run leaves the merger as it was.
    const std::string both = "cannot merge " + name + " with " + firstName_ + ": ";
    if (saved.version != merged_->version) {
        return both + "they were saved by quorb-sim " + saved.version + " and " + merged_->version;
    }
    if (!saved.run.sameOptions(merged_->run)) {
        return both + "it was run with " + optionDifference(saved.run, merged_->run);
    }
    for (const SeedRange& range : saved.run.seeds) {
        // owners_ keeps the ranges unjoined, each with the run it came from, so the message can
        // name the run that really clashes.
        for (const auto& [earlier, owner] : owners_) {
            if (seedsOverlap(range, earlier)) {
                std::string refusal = "cannot merge ";
                refusal.append(name).append(" with ").append(owner);
                refusal.append(": their seeds overlap (").append(seedRangesText({range}));
                refusal.append(" and ").append(seedRangesText({earlier})).append(")");
                return refusal;
            }
        }
    }
    for (const SeedRange& range : saved.run.seeds) {
        owners_.emplace_back(range, name);
        merged_->run.seeds.push_back(range);
    }
    merged_->tallies.merge(saved.tallies);
    return std::nullopt;
}

// Needs at least one add before it and must be the last call: it moves the merged run out, leaving
// nothing sound for a later add to compare with.
SavedRun ShardMerger::finish() {
    SavedRun merged = std::move(*merged_);
    merged.run.seeds = joinSeedRanges(std::move(merged.run.seeds));
    return merged;
}

}  // namespace quorb
