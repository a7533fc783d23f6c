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
    /// those before it (other options, overlapping seeds, sums past 128 bits) or was saved by
    /// another version than this one, whose games may differ.
    std::optional<std::string> add(const std::string& name, SavedRun saved);
    /// All the runs added, as one run over all their seeds. At least one must have been added.
    SavedRun finish();

  private:
    std::optional<SavedRun> merged_;
    std::string firstName_;
    /// Each range and the file it came from, by their first seeds.
    std::vector<std::pair<SeedRange, std::string>> owners_;
};

}  // namespace quorb
