#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <optional>

#include "data/alignments.h"
#include "data/roles.h"
#include "sim/tally/tally_file.h"
#include "sim/tally/tally_format.h"

namespace quorb {

namespace {
using namespace tally_format;

// The lines of a file, read one at a time, with the number of the line for messages.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::vector<std::string_view> words() {
        std::vector<std::string_view> words;
        if (at_ >= text_.size()) {
            return words;
        }
        const std::size_t end = text_.find('\n', at_);
        std::string_view line = text_.substr(at_, end - at_);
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
    const auto count = number<std::uint64_t>(words[2]);
    const auto sum = wideNumber(words[3]);
    const auto squares = wideNumber(words[4]);
    if (!count || !sum || !squares || *squares < 0) {
        return std::nullopt;
    }
    return Moments::restored(*count, *sum, *squares);
}

// Where a figure's sums must lie, from the values its games can have: its count, sum and sum
// of squares are those of some values in [lowest, highest] each.
struct Bounds {
    WideInt lowestSum = 0;
    WideInt highestSum = 0;
    WideInt lowestSquares = 0;
    WideInt highestSquares = 0;
};

// Every figure counts something and is never below 0, but the difference of two tithes.
Bounds boundsOf(const Figure& figure, std::uint64_t count) {
    constexpr WideInt kTop = std::numeric_limits<std::int32_t>::max();
    const WideInt n = count;
    const WideInt lowest = figure.kind == FigureKind::difference ? -kTop : 0;
    return {lowest * n, kTop * n, 0, kTop * kTop * n};
}

// The same from a histogram's buckets: each value lies in its bucket, and one is the maximum.
Bounds boundsOf(const ValueHistogram& values) {
    Bounds bounds;
    const auto filled = values.filledBuckets();
    for (const auto& bucket : filled) {
        const bool top = &bucket == &filled.back();
        const WideInt lowest = bucket.lowest;
        const WideInt highest = top ? values.maximum() : bucket.highest;
        const WideInt count = bucket.count;
        const WideInt others = top ? count - 1 : count;
        const WideInt oneMore = top ? WideInt{values.maximum()} : 0;
        bounds.lowestSum += lowest * others + oneMore;
        bounds.highestSum += highest * count;
        bounds.lowestSquares += lowest * lowest * others + oneMore * oneMore;
        bounds.highestSquares += highest * highest * count;
    }
    return bounds;
}

// What no games can give: sums outside their bounds, a sum of squares below the sum squared
// over the count (the values' spread cannot be negative), or the two sums of different
// parity (v * v - v is even). Counts are at most the seeds, so none of this overflows.
Fault impossibleSums(const Reader& reader, std::string_view name, const Moments& moments,
                     const Bounds& bounds, int line) {
    const std::string figure(name);
    if (moments.count() > kSeedCount) {
        return reader.fault("the games of " + figure + " are more than there are seeds", line);
    }
    if (moments.sum() < bounds.lowestSum || moments.sum() > bounds.highestSum) {
        return reader.fault("the sum of " + figure + " is beyond what its games can make", line);
    }
    if (moments.squares() < bounds.lowestSquares || moments.squares() > bounds.highestSquares) {
        return reader.fault(
            "the sum of squares of " + figure + " is beyond what its games can make", line);
    }
    const WideInt n = moments.count();
    if (n * moments.squares() < moments.sum() * moments.sum()) {
        return reader.fault(
            "the sum of squares of " + figure + " is below its sum squared over its games", line);
    }
    if ((moments.squares() - moments.sum()) % 2 != 0) {
        return reader.fault("the sum and sum of squares of " + figure + " differ by an odd number",
                            line);
    }
    return std::nullopt;
}

// What a figure is read for: the first policy's differences are against itself.
struct Place {
    bool firstPolicy = false;
};

Fault read(Reader& reader, const Figure& figure, const Place& place, Moments& moments) {
    const auto words = reader.words();
    const std::string name(figure.file);
    if (words.size() != 5 || words[0] != "moments" || words[1] != figure.file) {
        return reader.fault("expected the moments of " + name);
    }
    const auto totals = totalsOf(words);
    if (!totals) {
        return reader.fault("a number is not one");
    }
    moments = *totals;
    if (figure.kind == FigureKind::difference && place.firstPolicy &&
        (moments.sum() != 0 || moments.squares() != 0)) {
        return reader.fault("the " + name + " of the first policy, against itself, is not 0");
    }
    return impossibleSums(reader, name, moments, boundsOf(figure, moments.count()), reader.line());
}

Fault read(Reader& reader, const Figure& figure, const Place&, ValueHistogram& values) {
    const auto words = reader.words();
    const std::string name(figure.file);
    const int start = reader.line();
    if (words.size() != 7 || words[0] != "histogram" || words[1] != figure.file) {
        return reader.fault("expected the histogram of " + name);
    }
    const auto totals = totalsOf(words);
    const auto maximum = number<std::int32_t>(words[5]);
    const auto filled = number<std::uint64_t>(words[6]);
    if (!totals || !maximum || !filled) {
        return reader.fault("a number is not one");
    }
    std::int64_t previous = -1;
    for (std::uint64_t i = 0; i < *filled; ++i) {
        const auto bucket = reader.words();
        if (bucket.size() != 2) {
            return reader.fault("expected a bucket of " + name);
        }
        const auto lowest = number<std::int32_t>(bucket[0]);
        const auto inBucket = number<std::uint64_t>(bucket[1]);
        if (!lowest || !inBucket || *inBucket == 0 || *lowest <= previous ||
            !values.restoreBucket(*lowest, *inBucket)) {
            return reader.fault("not the next bucket of " + name);
        }
        previous = *lowest;
    }
    if (!values.restoreTotals(*totals, *maximum)) {
        return reader.fault("the buckets of " + name + " disagree with its totals");
    }
    if (values.count() > 0 && *maximum < values.filledBuckets().back().lowest) {
        return reader.fault("the maximum of " + name + " is below its highest bucket", start);
    }
    return impossibleSums(reader, name, values.moments(), boundsOf(values), start);
}

Fault read(Reader& reader, const Figure& figure, const Place&, EndingCounts& endings) {
    const auto words = reader.words();
    const std::string name(figure.file);
    if (words.size() != 1 + kEndings.size() || words[0] != figure.file) {
        return reader.fault("expected the " + name);
    }
    for (std::size_t i = 0; i < kEndings.size(); ++i) {
        const auto count = number<std::uint64_t>(words[i + 1]);
        if (!count) {
            return reader.fault("a number is not one");
        }
        if (*count > kSeedCount) {
            return reader.fault("the games of " + name + " are more than there are seeds");
        }
        endings.restore(kEndings[i], *count);
    }
    return std::nullopt;
}

template <typename Tally, typename Fields>
Fault readTally(Reader& reader, Tally& tally, const Fields& fields, const Place& place = {}) {
    Fault fault;
    forEachField(fields, [&](const auto& field) {
        fault = fault ? fault : read(reader, field.figure, place, tally.*field.member);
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
    const int start = reader.line();
    if (Fault fault = readTally(reader, cell, kCellFields)) {
        return fault;
    }
    if (!countsAre(cell.games(), cell, kCellFields) || cell.games() == 0) {
        return reader.fault("the counts of a cell disagree", start);
    }
    return std::nullopt;
}

// What a file says of a run's seeds and format, which its policies are checked against.
struct RunSeeds {
    std::vector<SeedRange> sorted;  ///< the ranges, apart, by their first seeds
    std::uint64_t games = 0;
    bool keepsBest = true;  // false in the format before
};

// The ranges are apart, so only the last to start at or before the seed can hold it, or
// failing one, the last of all, which may wrap past 2^32 - 1.
bool isRunSeed(const std::vector<SeedRange>& sorted, std::uint32_t seed) {
    auto after = std::upper_bound(sorted.begin(), sorted.end(), seed,
                                  [](std::uint32_t s, const SeedRange& r) { return s < r.first; });
    const SeedRange& candidate = after == sorted.begin() ? sorted.back() : *(after - 1);
    return seedsOverlap(candidate, {seed, 1});
}

// The best games are the highest tithes: each bucket of the tithes above that of the last
// best game holds best games alone, and when the best are all the games, their sums are
// the tithes' own.
bool bestAgreesWithTithes(const PolicyTally& tally) {
    const auto& best = tally.best.games();
    if (best.empty()) {
        return true;
    }
    const auto buckets = tally.tithes.filledBuckets();
    std::vector<std::uint64_t> inBucket(buckets.size(), 0);
    WideInt sum = 0;
    WideInt squares = 0;
    for (const TitheSeed& game : best) {
        const auto bucket = std::partition_point(
            buckets.begin(), buckets.end(),
            [&](const ValueHistogram::Bucket& b) { return b.highest < game.tithe; });
        if (bucket == buckets.end() || bucket->lowest > game.tithe) {
            return false;
        }
        ++inBucket[static_cast<std::size_t>(bucket - buckets.begin())];
        sum += game.tithe;
        squares += WideInt{game.tithe} * game.tithe;
    }
    const std::size_t last =
        static_cast<std::size_t>(std::partition_point(buckets.begin(), buckets.end(),
                                                      [&](const ValueHistogram::Bucket& b) {
                                                          return b.highest < best.back().tithe;
                                                      }) -
                                 buckets.begin());
    for (std::size_t i = last; i < buckets.size(); ++i) {
        if (inBucket[i] > buckets[i].count || (i > last && inBucket[i] != buckets[i].count)) {
            return false;
        }
    }
    const Moments& tithes = tally.tithes.moments();
    return best.size() < tithes.count() || (sum == tithes.sum() && squares == tithes.squares());
}

// A policy's best games: as many as it kept of its games, in rank order, on seeds of the
// run, each seed once, the first with the highest tithe the policy had.
Fault readBest(Reader& reader, std::string_view name, PolicyTally& tally, const RunSeeds& seeds) {
    const auto line = reader.words();
    if (line.size() == 2 && line[0] == "best" && line[1] == "unknown") {
        tally.best.forget();
        return std::nullopt;
    }
    const auto count =
        line.size() == 2 && line[0] == "best" ? number<std::uint64_t>(line[1]) : std::nullopt;
    if (!count || *count != std::min<std::uint64_t>(kBestKept, seeds.games)) {
        return reader.fault("expected the number of best games of " + std::string(name));
    }
    const int start = reader.line();
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto words = reader.words();
        const auto tithe = words.size() == 2 ? number<std::int32_t>(words[0]) : std::nullopt;
        const auto seed = words.size() == 2 ? number<std::uint32_t>(words[1]) : std::nullopt;
        const auto& kept = tally.best.games();
        if (!tithe || !seed || !tally.best.restore({*tithe, *seed})) {
            return reader.fault("not the next best game of " + std::string(name));
        }
        if (!isRunSeed(seeds.sorted, *seed)) {
            return reader.fault("a best game of " + std::string(name) + " is not one of its seeds");
        }
        if (std::any_of(kept.begin(), kept.end() - 1,
                        [&](const TitheSeed& game) { return game.seed == *seed; })) {
            return reader.fault("a seed comes twice in the best games of " + std::string(name));
        }
        if (i == 0 && *tithe != tally.tithes.maximum()) {
            return reader.fault("the best game of " + std::string(name) +
                                " is not its highest tithe");
        }
    }
    if (!bestAgreesWithTithes(tally)) {
        return reader.fault("the best games of " + std::string(name) + " disagree with its tithes",
                            start);
    }
    return std::nullopt;
}

Fault readCells(Reader& reader, PolicyTally& tally, std::uint64_t games);
Fault readDevoteeCells(Reader& reader, PolicyTally& tally, std::uint64_t games);

Fault readPolicy(Reader& reader, AnswerPolicy policy, bool first, PolicyTally& tally,
                 const RunSeeds& seeds) {
    const std::uint64_t games = seeds.games;
    const auto named = reader.words();
    if (named.size() != 2 || named[0] != "policy" || named[1] != policyName(policy)) {
        return reader.fault("expected the policy " + std::string(policyName(policy)));
    }
    const int start = reader.line();
    if (Fault fault = readTally(reader, tally, kPolicyFields, Place{first})) {
        return fault;
    }
    if (!countsAre(games, tally, kPolicyFields)) {
        return reader.fault(
            "the counts of " + std::string(policyName(policy)) + " disagree with its seeds", start);
    }
    if (!seeds.keepsBest) {
        tally.best.forget();
    } else if (Fault fault = readBest(reader, policyName(policy), tally, seeds)) {
        return fault;
    }
    if (Fault fault = readCells(reader, tally, games)) {
        return fault;
    }
    return tally.devoteeCells.empty() ? std::nullopt : readDevoteeCells(reader, tally, games);
}

// The cells by the god's profession and alignment, when the run keeps them.
Fault readCells(Reader& reader, PolicyTally& tally, std::uint64_t games) {
    if (tally.cells.empty()) {
        return std::nullopt;
    }
    const auto cellsLine = reader.words();
    const auto filled = cellsLine.size() == 2 && cellsLine[0] == "cells"
                            ? number<std::size_t>(cellsLine[1])
                            : std::nullopt;
    if (!filled || *filled > tally.cells.size()) {
        return reader.fault("expected the number of cells");
    }
    std::uint64_t inCells = 0;
    for (std::size_t i = 0; i < *filled; ++i) {
        const auto cellLine = reader.words();
        const int role =
            cellLine.size() == 3 && cellLine[1].size() == 1 ? roleByLetter(cellLine[1].front()) : 0;
        const int alignment = cellLine.size() == 3 && cellLine[2].size() == 1
                                  ? alignmentByLetter(cellLine[2].front())
                                  : 0;
        if (cellLine.empty() || cellLine[0] != "cell" || role == 0 || alignment == 0) {
            return reader.fault("expected a cell: a profession and an alignment letter");
        }
        CellTally& cell = tally.cells[PolicyTally::cellOf(role, alignment)];
        if (cell.games() != 0) {
            return reader.fault("a cell comes twice");
        }
        if (Fault cellFault = readCell(reader, cell)) {
            return cellFault;
        }
        inCells += cell.games();
    }
    if (inCells > games) {
        return reader.fault("the cells hold more games than the policy");
    }
    return std::nullopt;
}

// The cells by the chosen one's profession and gender, as the cells by the god's are read.
Fault readDevoteeCells(Reader& reader, PolicyTally& tally, std::uint64_t games) {
    const auto countLine = reader.words();
    const auto filled = countLine.size() == 2 && countLine[0] == "devotees"
                            ? number<std::size_t>(countLine[1])
                            : std::nullopt;
    if (!filled || *filled > tally.devoteeCells.size()) {
        return reader.fault("expected the number of devotee cells");
    }
    std::uint64_t inCells = 0;
    for (std::size_t i = 0; i < *filled; ++i) {
        const auto cellLine = reader.words();
        const bool letters =
            cellLine.size() == 3 && cellLine[1].size() == 1 && cellLine[2].size() == 1;
        const int role = letters ? roleByLetter(cellLine[1].front()) : 0;
        const std::size_t gender =
            letters ? kGenderLetters.find(cellLine[2].front()) : std::string_view::npos;
        if (cellLine.empty() || cellLine[0] != "devotee" || role == 0 ||
            gender == std::string_view::npos) {
            return reader.fault("expected a devotee cell: a profession and a gender letter");
        }
        CellTally& cell =
            tally.devoteeCells[PolicyTally::devoteeCellOf(role, static_cast<int>(gender) + 1)];
        if (cell.games() != 0) {
            return reader.fault("a devotee cell comes twice");
        }
        if (Fault cellFault = readCell(reader, cell)) {
            return cellFault;
        }
        inCells += cell.games();
    }
    if (inCells > games) {
        return reader.fault("the devotee cells hold more games than the policy");
    }
    return std::nullopt;
}

// Numbers of seeds that must add up to games: each at most what is left of them.
std::optional<std::vector<std::uint64_t>> partsOf(const std::vector<std::string_view>& words,
                                                  std::size_t from, std::uint64_t games) {
    std::vector<std::uint64_t> parts;
    std::uint64_t left = games;
    for (std::size_t i = from; i < words.size(); ++i) {
        const auto part = number<std::uint64_t>(words[i]);
        if (!part || *part > left) {
            return std::nullopt;
        }
        left -= *part;
        parts.push_back(*part);
    }
    return left == 0 ? std::optional(parts) : std::nullopt;
}

// A pair's figures, each checked against its games and against the two policies' own: the
// differences sum to the difference of their sums, each ending's seeds under a policy are its
// games of that ending, and against the first the tithes' are the policy's own differences.
Fault readPair(Reader& reader, const RunDescription& run, const RunTallies& tallies,
               PolicyPair& pair, std::uint64_t games) {
    const std::string first(policyName(run.policies[pair.first]));
    const std::string second(policyName(run.policies[pair.second]));
    const std::string name = second + " against " + first;
    const PolicyTally& firstTally = tallies.policies[pair.first];
    const PolicyTally& secondTally = tallies.policies[pair.second];
    auto words = reader.words();
    if (words.size() != 3 || words[0] != "pair" || words[1] != first || words[2] != second) {
        return reader.fault("expected the pair " + first + " " + second);
    }
    words = reader.words();
    if (words.size() != 4 || words[0] != "shares") {
        return reader.fault("expected the shares of " + name);
    }
    const auto shares = partsOf(words, 1, games);
    if (!shares) {
        return reader.fault("the shares of " + name + " do not add up to its seeds");
    }
    const int differences = reader.line() + 1;
    Moments score;
    Moments tithe;
    if (Fault fault = read(reader, figures::scoreDifference, Place{}, score)) {
        return fault;
    }
    if (Fault fault = read(reader, figures::titheDifference, Place{}, tithe)) {
        return fault;
    }
    if (score.count() != games || tithe.count() != games) {
        return reader.fault("the counts of " + name + " disagree with its seeds", differences);
    }
    if (score.sum() != secondTally.scores.moments().sum() - firstTally.scores.moments().sum() ||
        tithe.sum() != secondTally.tithes.moments().sum() - firstTally.tithes.moments().sum()) {
        return reader.fault("the differences of " + name + " disagree with the policies' sums",
                            differences);
    }
    // Each seed better or worse has a tithe difference of 1 to 2^31 - 1 either way; the
    // others, none.
    constexpr WideInt kTop = std::numeric_limits<std::int32_t>::max();
    const WideInt better = (*shares)[0];
    const WideInt worse = (*shares)[2];
    if (tithe.sum() > kTop * better - worse || tithe.sum() < better - kTop * worse ||
        tithe.squares() < better + worse || tithe.squares() > kTop * kTop * (better + worse)) {
        return reader.fault("the tithe differences of " + name + " disagree with its shares",
                            differences + 1);
    }
    const Moments& own = secondTally.titheDifference;
    if (pair.first == 0 && (tithe.sum() != own.sum() || tithe.squares() != own.squares())) {
        return reader.fault("the tithe differences of " + name + " disagree with the policy's",
                            differences + 1);
    }
    std::array<EndingPairs, kEndings.size()> endings{};
    for (std::size_t i = 0; i < kEndings.size(); ++i) {
        const Ending ending = kEndings[i];
        words = reader.words();
        if (words.size() != 6 || words[0] != "ending" || words[1] != endingName(ending)) {
            return reader.fault("expected the ending " + std::string(endingName(ending)) + " of " +
                                name);
        }
        const auto cells = partsOf(words, 2, games);
        if (!cells) {
            return reader.fault("the seeds of " + name + " ending " +
                                std::string(endingName(ending)) + " do not add up to its seeds");
        }
        endings[i] = {(*cells)[0], (*cells)[1], (*cells)[2], (*cells)[3]};
        if (endings[i].both + endings[i].firstOnly != firstTally.endings[ending] ||
            endings[i].both + endings[i].secondOnly != secondTally.endings[ending]) {
            return reader.fault("the seeds of " + name + " ending " +
                                std::string(endingName(ending)) + " disagree with the policies'");
        }
    }
    pair.tally =
        PairTally::restored((*shares)[0], (*shares)[1], (*shares)[2], score, tithe, endings);
    return std::nullopt;
}

std::variant<SavedRun, std::string> readRun(Reader& reader, bool keepsBest) {
    SavedRun saved;
    RunDescription& run = saved.run;
    auto line = reader.words();
    if (line.size() != 2 || line[0] != "version") {
        return reader.fault("expected the version");
    }
    saved.version = std::string(line[1]);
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
    run.settings.policy = run.policies.front();
    line = reader.words();
    const auto by =
        line.size() == 2 && line[0] == "by" ? byListNamed(line[1]) : std::optional<ByList>{};
    // The format before had no devotee cells.
    if (!by || (by->devotee && !keepsBest)) {
        return reader.fault("expected the --by tables");
    }
    run.byProfession = by->profession;
    run.byAlignment = by->alignment;
    run.byDevotee = by->devotee;
    if (keepsBest) {
        line = reader.words();
        if (line.size() != 2 || line[0] != "pairs" || (line[1] != "on" && line[1] != "off")) {
            return reader.fault("expected pairs on or off");
        }
        run.pairs = line[1] == "on";
    }

    line = reader.words();
    const auto ranges =
        line.size() == 2 && line[0] == "seeds" ? number<std::size_t>(line[1]) : std::nullopt;
    if (!ranges || *ranges == 0) {
        return reader.fault("expected the number of seed ranges");
    }
    const int firstRange = reader.line() + 1;
    for (std::size_t i = 0; i < *ranges; ++i) {
        line = reader.words();
        const auto first =
            line.size() == 3 && line[0] == "range" ? number<std::uint32_t>(line[1]) : std::nullopt;
        const auto count = line.size() == 3 ? number<std::uint64_t>(line[2]) : std::nullopt;
        if (!first || !count || *count == 0) {
            return reader.fault("expected a seed range: its first seed and its games");
        }
        if (*count > kSeedCount) {
            return reader.fault("a seed range has more games than there are seeds");
        }
        run.seeds.push_back({*first, *count});
    }
    if (const auto pair = overlappingRanges(run.seeds)) {
        return reader.fault("its seed ranges overlap",
                            firstRange + static_cast<int>(std::max(pair->first, pair->second)));
    }
    // Ranges apart hold at most 2^32 games in all, so this cannot wrap.
    const std::uint64_t games = std::accumulate(
        run.seeds.begin(), run.seeds.end(), std::uint64_t{0},
        [](std::uint64_t sum, const SeedRange& range) { return sum + range.games; });
    saved.tallies = RunTallies(run.policies.size(), run.byAny(), run.byDevotee, run.pairs);
    RunSeeds seeds{run.seeds, games, keepsBest};
    std::sort(seeds.sorted.begin(), seeds.sorted.end(),
              [](const SeedRange& a, const SeedRange& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < run.policies.size(); ++i) {
        if (Fault fault =
                readPolicy(reader, run.policies[i], i == 0, saved.tallies.policies[i], seeds)) {
            return *fault;
        }
    }
    // The format before kept no pairs, nor does a merge with a file of it.
    if (!keepsBest) {
        saved.tallies.forgetPairs();
    } else {
        line = reader.words();
        if (line.size() == 2 && line[0] == "paired" && line[1] == "unknown") {
            saved.tallies.forgetPairs();
        } else if (line.size() != 2 || line[0] != "paired" ||
                   number<std::size_t>(line[1]) != saved.tallies.pairs.size()) {
            return reader.fault("expected the number of pairs");
        }
    }
    for (PolicyPair& pair : saved.tallies.pairs) {
        if (Fault fault = readPair(reader, run, saved.tallies, pair, games)) {
            return *fault;
        }
    }
    if (!reader.atEnd()) {
        reader.words();
        return reader.fault("more follows the last policy");
    }
    return saved;
}

// A file passed through a Windows machine or an editor may have its lines end in CR LF, or
// a blank line after the last: the same file, read as it was saved.
std::string_view savedForm(std::string_view text, std::string& copy) {
    if (text.find('\r') != std::string_view::npos) {
        copy.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') {
                copy += text[i];
            }
        }
        text = copy;
    }
    while (text.size() >= 2 && text.ends_with("\n\n")) {
        text.remove_suffix(1);
    }
    return text;
}
}  // namespace

std::variant<SavedRun, std::string> loadTallies(std::string_view original) {
    std::string copy;
    const std::string_view text = savedForm(original, copy);
    if (text.empty()) {
        return std::string("is empty");
    }
    const auto startsWith = [&](std::string_view magic) {
        return text.substr(0, magic.size() + 1) == std::string(magic) + "\n";
    };
    const bool keepsBest = startsWith(kMagic);
    if (!keepsBest && !startsWith(kMagicWithoutBest)) {
        return std::string("is not a quorb-sim tally file");
    }
    // The last line holds the checksum; a file cut anywhere lacks it.
    const std::size_t lastStart =
        text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
    const std::string_view last =
        lastStart == std::string_view::npos ? text : text.substr(lastStart + 1);
    if (text.back() != '\n' || last.size() != 21 || last.substr(0, 4) != "end ") {
        return std::string("is truncated: it lacks its last line");
    }
    const std::string_view body = text.substr(0, lastStart + 1);
    const auto stored = [&]() -> std::optional<std::uint64_t> {
        std::uint64_t value = 0;
        const auto* first = last.data() + 4;
        const auto result = std::from_chars(first, first + 16, value, 16);
        return result.ec == std::errc{} && result.ptr == first + 16
                   ? std::optional<std::uint64_t>(value)
                   : std::nullopt;
    }();
    if (!stored || *stored != checksum(body)) {
        return std::string("is damaged: its checksum does not match its contents");
    }
    // Both formats name themselves in lines of the same length.
    static_assert(kMagic.size() == kMagicWithoutBest.size());
    Reader reader(body.substr(kMagic.size() + 1));
    return readRun(reader, keepsBest);
}

}  // namespace quorb
