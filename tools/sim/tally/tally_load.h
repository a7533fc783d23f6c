#pragma once

// What the files that read a tally file share: the line reader (tally_load_lines.cpp) and
// the parts of a file that each of the others reads: the run's description
// (tally_load_run.cpp), a policy's and a cell's figures (tally_load_figures.cpp) and a pair
// (tally_load_pairs.cpp), for tally_load.cpp, which reads the file whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/stats/moments.h"
#include "sim/tally/figures.h"
#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"

namespace quorb::tally_load {

/// The lines of a file, read one at a time, with the number of the line for messages.
class Reader {
  public:
    /// The text after the first line, which names the format.
    explicit Reader(std::string_view text) : text_(text) {}

    /// The next line's words, split at each blank; none past the end.
    std::vector<std::string_view> words();
    bool atEnd() const { return at_ >= text_.size(); }
    /// Whether the next line's first word is word, for a line that a file may leave out.
    bool nextStartsWith(std::string_view word) const;
    /// The number of the line read last, counted from the file's first.
    int line() const { return line_; }
    /// What is wrong with the line read last, or with an earlier one.
    std::string fault(std::string_view what, int line = 0) const;

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;  // the first line, read before, names the format
};

/// What is wrong with a file, as Reader::fault words it; none when nothing is.
using Fault = std::optional<std::string>;

/// What a policy's figure is read for: the first policy's differences are against itself.
struct Place {
    bool firstPolicy = false;
};

/// A figure of moments, its sums possible for its games.
Fault read(Reader& reader, const Figure& figure, const Place& place, Moments& moments);

/// A pair's figure of moments and cubes, its sums possible for its seeds.
Fault read(Reader& reader, const Figure& figure, const Place& place, CubicMoments& moments);

/// The run's description after the format's line, its options and then its seeds, with the
/// shard they are of when they are one; the format before (keepsBest false) kept no devotee
/// cells, no pairs and no shards. The version goes to version.
Fault readDescription(Reader& reader, bool keepsBest, std::string& version, RunDescription& run);

/// A policy's figures, each counting its games: all but its best games and cells.
Fault readPolicyFigures(Reader& reader, std::string_view name, bool firstPolicy,
                        std::uint64_t games, PolicyTally& tally);

/// A cell's figures after its line: each counts the same games, at least one.
Fault readCell(Reader& reader, CellTally& cell);

/// A pair of the run after the policies are read, checked against its seeds and the two
/// policies' figures.
Fault readPair(Reader& reader, const RunDescription& run, const RunTallies& tallies,
               PolicyPair& pair, std::uint64_t games);

}  // namespace quorb::tally_load
