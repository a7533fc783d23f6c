#pragma once

// Saved tallies: written in tally_save.cpp, read in tally_load.cpp (and the parts that
// tally_load.h lists), merged in tally_merge.cpp, with what writing and reading share in
// tally_format.h.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"
#include "sim/tally/seed_ranges.h"

namespace quorb {

/// A run's exact tallies as saved by --save: its description, the version that made it.
struct SavedRun {
    std::string version;
    RunDescription run;
    RunTallies tallies;
};

/// The text of a tally file: lines of words, the run's options and seeds first, then each
/// policy's endings, histograms and moments, then a last line "end" and a checksum of
/// everything before it, so that a damaged or truncated file is known as one.
std::string saveTallies(const RunDescription& run, const RunTallies& tallies);

/// Reads a tally file whole, or says in a few words what is wrong with it.
std::variant<SavedRun, std::string> loadTallies(std::string_view text);

/// Merges tally files one at a time, so memory does not grow with their number.
class ShardMerger {
  public:
    /// Adds a file's run; a one-line reason, naming the files, when it cannot be merged with
    /// those before it (other options, the same shard, overlapping seeds, sums past 128 bits)
    /// or was saved by another version than this one, whose games may differ.
    std::optional<std::string> add(const std::string& name, SavedRun saved);
    /// A one-line reason when the runs added hold some shards of a run but not all, naming the
    /// first shard missing; none when they lie in a single shard, or hold no shard.
    std::optional<std::string> missingShard() const;
    /// All the runs added, as one run over all their seeds: a shard when they lie in one,
    /// else a run that names no shard. At least one must have been added.
    SavedRun finish();

  private:
    /// Whether one file alone holds a shard, and every seed added lies in it.
    bool inOneShard() const;

    std::optional<SavedRun> merged_;
    std::string firstName_;
    /// Each shard added and the file that holds it.
    std::vector<std::pair<Shard, std::string>> shards_;
    /// Each range and the file it came from, by their first seeds.
    std::vector<std::pair<SeedRange, std::string>> owners_;
};

}  // namespace quorb
