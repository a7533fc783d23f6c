/*
 * Reads the text of saved tallies back into a SavedRun, or returns words that say what is wrong
 * with it. loadTallies first checks the text as a whole, by its format line, its last line and its
 * checksum, and only then gives the lines between to readRun. These are read in a fixed order
 * through one Reader, options and seeds before policies, because the former settle how many
 * policies, cells and games must follow. Helpers return a Fault that is empty on success, and the
 * first one set ends the reading.
 */
#include <algorithm>
#include <charconv>
#include <optional>

#include "data/alignments.h"
#include "data/roles.h"
#include "tally_file.h"
#include "tally_format.h"

namespace quorb {

namespace {
using namespace tally_format;

// The lines of a file, read one at a time, with the number of the line for messages.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Returns the next line split at single blanks, as views into the text that are valid only as
    // long as it is. Two blanks in a row give an empty word, which the callers' checks then
    // refuse.
    std::vector<std::string_view> words() {
        std::vector<std::string_view> words;
        // At the end there are no words and the line number stays. Callers check the number of
        // words first, so a file that stops early fails there.
        if (at_ >= text_.size()) {
            return words;
        }
        const std::size_t end = text_.find('\n', at_);
        std::string_view line = text_.substr(at_, end - at_);
        // Each line must end in a newline, as the body from loadTallies does: with npos, end + 1
        // would wrap to 0 and start the text again.
        at_ = end + 1;
        ++line_;
        while (!line.empty()) {
            const std::size_t blank = line.find(' ');
            words.push_back(line.substr(0, blank));
            line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
        }
        return words;
    }
    bool atEnd() const { return at_ >= text_.size(); }
    int line() const { return line_; }
    /// What is wrong with the line read last, or with an earlier one.
    std::string fault(std::string_view what, int line = 0) const {
        return "is damaged: line " + std::to_string(line == 0 ? line_ : line) + ": " +
               std::string(what);
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;  // the first line, read before, names the format
};

using Fault = std::optional<std::string>;

// The count, sum and sum of squares that moments and histograms are both saved with, from
// the third word on.
std::optional<Moments> totalsOf(const std::vector<std::string_view>& words) {
    // The caller must have checked that there are at least five words.
    const auto count = number<std::uint64_t>(words[2]);
    const auto sum = wideNumber(words[3]);
    const auto squares = wideNumber(words[4]);
    // A sum may be negative, but a sum of squares cannot be.
    if (!count || !sum || !squares || *squares < 0) {
        return std::nullopt;
    }
    return Moments::restored(*count, *sum, *squares);
}

Fault read(Reader& reader, std::string_view name, Moments& moments) {
    const auto words = reader.words();
    // The five words are "moments", the figure's name, the count, the sum and the sum of squares.
    if (words.size() != 5 || words[0] != "moments" || words[1] != name) {
        return reader.fault("expected the moments of " + std::string(name));
    }
    const auto totals = totalsOf(words);
    if (!totals) {
        return reader.fault("a number is not one");
    }
    moments = *totals;
    return std::nullopt;
}

Fault read(Reader& reader, std::string_view name, ValueHistogram& values) {
    const auto words = reader.words();
    // After the same three totals as for moments come the maximum and the number of filled
    // buckets, each of which has a line of its own below.
    if (words.size() != 7 || words[0] != "histogram" || words[1] != name) {
        return reader.fault("expected the histogram of " + std::string(name));
    }
    const auto totals = totalsOf(words);
    const auto maximum = number<std::int32_t>(words[5]);
    const auto filled = number<std::uint64_t>(words[6]);
    if (!totals || !maximum || !filled) {
        return reader.fault("a number is not one");
    }
    // One below the lowest value allowed, so that a bucket at 0 can come first. Its 64 bits hold
    // any value of a bucket.
    std::int64_t previous = -1;
    // A count larger than the file can fill ends at the first line that is not a bucket, as the
    // reader then returns no words.
    for (std::uint64_t i = 0; i < *filled; ++i) {
        const auto bucket = reader.words();
        if (bucket.size() != 2) {
            return reader.fault("expected a bucket of " + std::string(name));
        }
        const auto lowest = number<std::int32_t>(bucket[0]);
        const auto inBucket = number<std::uint64_t>(bucket[1]);
        // Buckets must rise and hold something: after 0 and 3, another 3 or a 2 is refused, and so
        // is a count of 0.
        if (!lowest || !inBucket || *inBucket == 0 || *lowest <= previous ||
            !values.restoreBucket(*lowest, *inBucket)) {
            return reader.fault("not the next bucket of " + std::string(name));
        }
        previous = *lowest;
    }
    // Has to come after the buckets, since the totals are compared with what they hold.
    if (!values.restoreTotals(*totals, *maximum)) {
        return reader.fault("the buckets of " + std::string(name) + " disagree with its totals");
    }
    return std::nullopt;
}

Fault read(Reader& reader, std::string_view name, EndingCounts& endings) {
    const auto words = reader.words();
    // The name stands first with no keyword before it, and then one count for each ending in the
    // order of kEndings.
    if (words.size() != 1 + kEndings.size() || words[0] != name) {
        return reader.fault("expected the " + std::string(name));
    }
    for (std::size_t i = 0; i < kEndings.size(); ++i) {
        const auto count = number<std::uint64_t>(words[i + 1]);
        if (!count) {
            return reader.fault("a number is not one");
        }
        endings.restore(kEndings[i], *count);
    }
    return std::nullopt;
}

// Reads the figures in the order of the field table, which is thus the order of the lines in the
// file. The type of each member picks the read above that suits it.
template <typename Tally, typename Fields>
Fault readTally(Reader& reader, Tally& tally, const Fields& fields) {
    Fault fault;
    forEachField(fields, [&](const auto& field) {
        // The walk over the fields cannot stop early, so after a fault the remaining reads are
        // skipped. This keeps the first fault and its line number.
        fault = fault ? fault : read(reader, field.figure.file, tally.*field.member);
    });
    return fault;
}

// Every figure of a tally counts each of its games once.
template <typename Tally, typename Fields>
bool countsAre(std::uint64_t games, const Tally& tally, const Fields& fields) {
    bool same = true;
    forEachField(fields,
                 [&](const auto& field) { same = same && (tally.*field.member).count() == games; });
    return same;
}

Fault readCell(Reader& reader, CellTally& cell) {
    // The line read last is the cell's own heading. A disagreement shows only after all its
    // figures are read, so the number is kept for the message.
    const int start = reader.line();
    if (Fault fault = readTally(reader, cell, kCellFields)) {
        return fault;
    }
    // A cell without games is refused too, because readPolicy tells a repeated cell by its games
    // not being 0.
    if (!countsAre(cell.games(), cell, kCellFields) || cell.games() == 0) {
        return reader.fault("the counts of a cell disagree", start);
    }
    return std::nullopt;
}

// What a file says of a run's seeds and format, which its policies are checked against.
struct RunSeeds {
    // Refers to the seeds of the run being read, which must outlive this.
    const std::vector<SeedRange>& ranges;
    std::uint64_t games = 0;
    bool keepsBest = true;  // false in the format before
};

// Asks for an overlap with a range of one game, which also covers the wrap: seed 10 lies in the 20
// games from 4294967290, as these end at 13.
bool isRunSeed(const std::vector<SeedRange>& ranges, std::uint32_t seed) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const SeedRange& range) {
        return seedsOverlap(range, {seed, 1});
    });
}

// A policy's best games: as many as it kept of its games, in rank order, on seeds of the
// run, each seed once, the first with the highest tithe the policy had.
Fault readBest(Reader& reader, std::string_view name, PolicyTally& tally, const RunSeeds& seeds) {
    const auto line = reader.words();
    // Unknown is not the same as none: forget marks the list as not known, so that a later merge
    // does not treat it as complete.
    if (line.size() == 2 && line[0] == "best" && line[1] == "unknown") {
        tally.best.forget();
        return std::nullopt;
    }
    const auto count =
        line.size() == 2 && line[0] == "best" ? number<std::uint64_t>(line[1]) : std::nullopt;
    // The count follows from the games and is not free: 350 games must give 100 and 10 games must
    // give 10.
    if (!count || *count != std::min<std::uint64_t>(kBestKept, seeds.games)) {
        return reader.fault("expected the number of best games of " + std::string(name));
    }
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto words = reader.words();
        const auto tithe = words.size() == 2 ? number<std::int32_t>(words[0]) : std::nullopt;
        const auto seed = words.size() == 2 ? number<std::uint32_t>(words[1]) : std::nullopt;
        // This refers to the list itself, so it also shows the game that restore adds below.
        const auto& kept = tally.best.games();
        // restore takes a game only if it ranks after the one before it, which also keeps the list
        // in order for later merges.
        if (!tithe || !seed || !tally.best.restore({*tithe, *seed})) {
            return reader.fault("not the next best game of " + std::string(name));
        }
        if (!isRunSeed(seeds.ranges, *seed)) {
            return reader.fault("a best game of " + std::string(name) + " is not one of its seeds");
        }
        // The last entry is the game just added, so the search stops before it. Otherwise each
        // game would be found to repeat itself.
        if (std::any_of(kept.begin(), kept.end() - 1,
                        [&](const TitheSeed& game) { return game.seed == *seed; })) {
            return reader.fault("a seed comes twice in the best games of " + std::string(name));
        }
        // The histogram of tithes was read before the best games, so its maximum is already there
        // to compare with.
        if (i == 0 && *tithe != tally.tithes.maximum()) {
            return reader.fault("the best game of " + std::string(name) +
                                " is not its highest tithe");
        }
    }
    return std::nullopt;
}

// Takes a fresh tally whose cells already have their final size, and reads the policy's name, its
// figures, its best games and its cells, in that order.
Fault readPolicy(Reader& reader, AnswerPolicy policy, PolicyTally& tally, const RunSeeds& seeds) {
    const std::uint64_t games = seeds.games;
    const auto named = reader.words();
    if (named.size() != 2 || named[0] != "policy" || named[1] != policyName(policy)) {
        return reader.fault("expected the policy " + std::string(policyName(policy)));
    }
    const int start = reader.line();
    if (Fault fault = readTally(reader, tally, kPolicyFields)) {
        return fault;
    }
    // Each policy plays every seed of the run, so each figure must count exactly the games of all
    // the ranges together.
    if (!countsAre(games, tally, kPolicyFields)) {
        return reader.fault(
            "the counts of " + std::string(policyName(policy)) + " disagree with its seeds", start);
    }
    // The earlier format has no line for best games, so nothing is read and the list is marked
    // unknown.
    if (!seeds.keepsBest) {
        tally.best.forget();
    } else if (Fault fault = readBest(reader, policyName(policy), tally, seeds)) {
        return fault;
    }
    // Without --by tables there are no cells, and the file then has no line for their number
    // either.
    if (tally.cells.empty()) {
        return std::nullopt;
    }
    const auto cellsLine = reader.words();
    const auto filled = cellsLine.size() == 2 && cellsLine[0] == "cells"
                            ? number<std::size_t>(cellsLine[1])
                            : std::nullopt;
    // No cell may come twice, so there can be no more of them than the tally has room for.
    if (!filled || *filled > tally.cells.size()) {
        return reader.fault("expected the number of cells");
    }
    std::uint64_t inCells = 0;
    for (std::size_t i = 0; i < *filled; ++i) {
        const auto cellLine = reader.words();
        // 0 stands for no such letter, and is given as well when the line has the wrong number of
        // words or a word is longer than one character.
        const int role =
            cellLine.size() == 3 && cellLine[1].size() == 1 ? roleByLetter(cellLine[1].front()) : 0;
        const int alignment = cellLine.size() == 3 && cellLine[2].size() == 1
                                  ? alignmentByLetter(cellLine[2].front())
                                  : 0;
        if (cellLine.empty() || cellLine[0] != "cell" || role == 0 || alignment == 0) {
            return reader.fault("expected a cell: a profession and an alignment letter");
        }
        // Both numbers have been checked by now and are not 0, so they may be used to find the
        // cell.
        CellTally& cell = tally.cells[PolicyTally::cellOf(role, alignment)];
        if (cell.games() != 0) {
            return reader.fault("a cell comes twice");
        }
        if (Fault cellFault = readCell(reader, cell)) {
            return cellFault;
        }
        inCells += cell.games();
    }
    // The cells may together hold fewer games than the policy, but not more.
    if (inCells > games) {
        return reader.fault("the cells hold more games than the policy");
    }
    return std::nullopt;
}

std::variant<SavedRun, std::string> readRun(Reader& reader, bool keepsBest) {
    SavedRun saved;
    RunDescription& run = saved.run;
    auto line = reader.words();
    if (line.size() != 2 || line[0] != "version") {
        return reader.fault("expected the version");
    }
    // Copied, because the word is only a view into the text.
    saved.version = std::string(line[1]);
    // Reads a key with one letter, which must be among the given ones. A "-" means that none was
    // fixed and is stored as a null character.
    const auto letterLine = [&](std::string_view key, std::string_view letters,
                                char& letter) -> Fault {
        const auto words = reader.words();
        if (words.size() != 2 || words[0] != key || words[1].size() != 1 ||
            (words[1] != "-" && letters.find(words[1].front()) == std::string_view::npos)) {
            return reader.fault("expected the " + std::string(key));
        }
        letter = words[1] == "-" ? '\0' : words[1].front();
        return std::nullopt;
    };
    if (Fault fault = letterLine("profession", roleLetters, run.settings.role)) {
        return *fault;
    }
    if (Fault fault = letterLine("alignment", alignmentLetters, run.settings.alignment)) {
        return *fault;
    }
    line = reader.words();
    if (line.size() != 2 || line[0] != "debug" || (line[1] != "on" && line[1] != "off")) {
        return reader.fault("expected debug on or off");
    }
    run.settings.debug = line[1] == "on";
    line = reader.words();
    // Cleared first, so that policies the description began with cannot pass for the file's, and
    // an empty list below means that the line was wrong.
    run.policies.clear();
    if (line.size() == 2 && line[0] == "answers") {
        auto named = policiesNamed(line[1]);
        if (auto* policies = std::get_if<std::vector<AnswerPolicy>>(&named)) {
            run.policies = std::move(*policies);
        }
    }
    if (run.policies.empty()) {
        return reader.fault("expected the answers");
    }
    // The settings name a single policy, and for a run of several that is the first one.
    run.settings.policy = run.policies.front();
    line = reader.words();
    const ByTables* by = line.size() == 2 && line[0] == "by" ? byTablesNamed(line[1]) : nullptr;
    if (by == nullptr) {
        return reader.fault("expected the --by tables");
    }
    run.byProfession = by->profession;
    run.byAlignment = by->alignment;

    line = reader.words();
    const auto ranges =
        line.size() == 2 && line[0] == "seeds" ? number<std::size_t>(line[1]) : std::nullopt;
    // A run without seeds is refused, as its policies would have no games.
    if (!ranges || *ranges == 0) {
        return reader.fault("expected the number of seed ranges");
    }
    std::uint64_t games = 0;
    for (std::size_t i = 0; i < *ranges; ++i) {
        line = reader.words();
        const auto first =
            line.size() == 3 && line[0] == "range" ? number<std::uint32_t>(line[1]) : std::nullopt;
        const auto count = line.size() == 3 ? number<std::uint64_t>(line[2]) : std::nullopt;
        if (!first || !count || *count == 0) {
            return reader.fault("expected a seed range: its first seed and its games");
        }
        const SeedRange range{*first, *count};
        // Each range is held against all the earlier ones, since a shared seed would count the
        // same game twice. Their order is not checked.
        for (const SeedRange& earlier : run.seeds) {
            if (seedsOverlap(earlier, range)) {
                return reader.fault("its seed ranges overlap");
            }
        }
        run.seeds.push_back(range);
        games += *count;
    }
    // Can only be made now that the policies and the --by tables are known, as they fix its size.
    saved.tallies = RunTallies(run.policies.size(), run.byAny());
    const RunSeeds seeds{run.seeds, games, keepsBest};
    for (std::size_t i = 0; i < run.policies.size(); ++i) {
        if (Fault fault = readPolicy(reader, run.policies[i], saved.tallies.policies[i], seeds)) {
            return *fault;
        }
    }
    if (!reader.atEnd()) {
        // Reads the extra line just to move the line number on, so that the message points at it
        // and not at the last good line.
        reader.words();
        return reader.fault("more follows the last policy");
    }
    return saved;
}
}  // namespace

std::variant<SavedRun, std::string> loadTallies(std::string_view text) {
    if (text.empty()) {
        return std::string("is empty");
    }
    const auto startsWith = [&](std::string_view magic) {
        // The newline belongs to the comparison, so a longer first line that merely starts with
        // the same words is not accepted.
        return text.substr(0, magic.size() + 1) == std::string(magic) + "\n";
    };
    const bool keepsBest = startsWith(kMagic);
    if (!keepsBest && !startsWith(kMagicWithoutBest)) {
        return std::string("is not a quorb-sim tally file");
    }
    // The last line holds the checksum; a file cut anywhere lacks it.
    const std::size_t lastStart =
        text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
    // The search for the start of this line skips the text's final newline, so it finds the one
    // before the last line.
    const std::string_view last =
        lastStart == std::string_view::npos ? text : text.substr(lastStart + 1);
    // The line has 21 characters: four of "end ", sixteen hexadecimal digits and the newline.
    if (text.back() != '\n' || last.size() != 21 || last.substr(0, 4) != "end ") {
        return std::string("is truncated: it lacks its last line");
    }
    const std::string_view body = text.substr(0, lastStart + 1);
    const auto stored = [&]() -> std::optional<std::uint64_t> {
        std::uint64_t value = 0;
        const auto* first = last.data() + 4;
        const auto result = std::from_chars(first, first + 16, value, 16);
        // All sixteen digits must be used, so a shorter number followed by something else is
        // refused. They fill 64 bits exactly and cannot overflow.
        return result.ec == std::errc{} && result.ptr == first + 16
                   ? std::optional<std::uint64_t>(value)
                   : std::nullopt;
    }();
    // The sum covers everything before the last line, including the line that names the format.
    if (!stored || *stored != checksum(body)) {
        return std::string("is damaged: its checksum does not match its contents");
    }
    // Both formats name themselves in lines of the same length.
    static_assert(kMagic.size() == kMagicWithoutBest.size());
    Reader reader(body.substr(kMagic.size() + 1));
    return readRun(reader, keepsBest);
}

}  // namespace quorb
