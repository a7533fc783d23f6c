// A tally file read back: its first and last lines, then each policy (its figures, best
// games and cells) and each pair, after the run's description.

#include "sim/tally/tally_load.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <tuple>
#include <type_traits>

#include "data/roles.h"
#include "sim/tally/tally_file.h"
#include "sim/tally/tally_format.h"

namespace quorb {

namespace {
using namespace tally_format;
using tally_load::Fault;
using tally_load::Reader;

// What a file says of a run's seeds and format, which its policies are checked against.
struct RunSeeds {
    std::vector<SeedRange> sorted;  ///< the ranges, apart, by their first seeds
    std::uint64_t games = 0;
    bool keepsBest = true;   // false in the format 1
    bool keepsCubes = true;  // false in the formats 1 and 2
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
    const auto bucketOf = [&](std::int32_t tithe) {
        return std::partition_point(
            buckets.begin(), buckets.end(),
            [&](const ValueHistogram::Bucket& b) { return b.highest < tithe; });
    };
    std::vector<std::uint64_t> inBucket(buckets.size(), 0);
    WideInt sum = 0;
    WideInt squares = 0;
    for (const TitheSeed& game : best) {
        const auto bucket = bucketOf(game.tithe);
        if (bucket == buckets.end() || bucket->lowest > game.tithe) {
            return false;
        }
        ++inBucket[static_cast<std::size_t>(bucket - buckets.begin())];
        sum += game.tithe;
        squares += WideInt{game.tithe} * game.tithe;
    }
    const auto last = static_cast<std::size_t>(bucketOf(best.back().tithe) - buckets.begin());
    for (std::size_t i = last; i < buckets.size(); ++i) {
        if (inBucket[i] > buckets[i].count || (i > last && inBucket[i] != buckets[i].count)) {
            return false;
        }
    }
    const Moments& tithes = tally.tithes.moments();
    return best.size() < tithes.count() || (sum == tithes.sum() && squares == tithes.squares());
}

// A best game's line, its numbers in the order of kTitheSeedNumbers; none if it is not one.
std::optional<TitheSeed> bestGameOf(const std::vector<std::string_view>& words) {
    TitheSeed game;
    bool read = words.size() == std::tuple_size_v<decltype(kTitheSeedNumbers)>;
    std::size_t at = 0;
    forEachField(kTitheSeedNumbers, [&](const auto member) {
        using Number = std::remove_cvref_t<decltype(game.*member)>;
        const std::optional<Number> value =
            read ? wholeNumber<Number>(words[at++]) : std::optional<Number>();
        read = read && value;
        game.*member = value.value_or(Number{});
    });
    return read ? std::optional(game) : std::nullopt;
}

// A policy's best games: as many as it kept of its games, in rank order, on seeds of the
// run, each seed once, the first with the highest tithe the policy had.
Fault readBest(Reader& reader, std::string_view policy, PolicyTally& tally, const RunSeeds& seeds) {
    const auto line = reader.words();
    if (line.size() == 2 && line[0] == "best" && line[1] == "unknown") {
        tally.best.forget();
        return std::nullopt;
    }
    const std::string name(policy);
    const auto count = keyedNumber<std::uint64_t>(line, "best");
    if (!count || *count != std::min<std::uint64_t>(kBestKept, seeds.games)) {
        return reader.fault("expected the number of best games of " + name);
    }
    const int start = reader.line();
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto game = bestGameOf(reader.words());
        const auto& kept = tally.best.games();
        if (!game || !tally.best.restore(*game)) {
            return reader.fault("not the next best game of " + name);
        }
        if (!isRunSeed(seeds.sorted, game->seed)) {
            return reader.fault("a best game of " + name + " is not one of its seeds");
        }
        if (std::any_of(kept.begin(), kept.end() - 1,
                        [&](const TitheSeed& other) { return other.seed == game->seed; })) {
            return reader.fault("a seed comes twice in the best games of " + name);
        }
        if (i == 0 && game->tithe != tally.tithes.maximum()) {
            return reader.fault("the best game of " + name + " is not its highest tithe");
        }
    }
    if (!bestAgreesWithTithes(tally)) {
        return reader.fault("the best games of " + name + " disagree with its tithes", start);
    }
    return std::nullopt;
}

// One kind of cell, when the run keeps it: how many hold games, then each of them once, in
// all no more games than the policy's.
Fault readCells(Reader& reader, const CellLines& lines, PolicyTally& tally, std::uint64_t games) {
    std::vector<CellTally>& cells = tally.*lines.kind.cells;
    if (cells.empty()) {
        return std::nullopt;
    }
    const std::string name(lines.name);
    const auto countLine = reader.words();
    const auto filled = keyedNumber<std::size_t>(countLine, lines.countWord);
    if (!filled || *filled > cells.size()) {
        return reader.fault("expected the number of " + name + "s");
    }
    std::uint64_t inCells = 0;
    for (std::size_t i = 0; i < *filled; ++i) {
        const auto cellLine = reader.words();
        const bool letters = cellLine.size() == 3 && cellLine[0] == lines.cellWord &&
                             cellLine[1].size() == 1 && cellLine[2].size() == 1;
        const int role = letters ? roleByLetter(cellLine[1].front()) : 0;
        const int column = letters ? lines.columnOf(cellLine[2].front()) : 0;
        if (role == 0 || column == 0) {
            return reader.fault("expected a " + name + ": a profession and " +
                                std::string(lines.column) + " letter");
        }
        CellTally& cell = cells[lines.kind.cellOf(role, column)];
        if (cell.games() != 0) {
            return reader.fault("a " + name + " comes twice");
        }
        if (Fault cellFault = tally_load::readCell(reader, cell)) {
            return cellFault;
        }
        inCells += cell.games();
    }
    if (inCells > games) {
        return reader.fault("the " + name + "s hold more games than the policy");
    }
    return std::nullopt;
}

Fault readPolicy(Reader& reader, AnswerPolicy policy, bool first, PolicyTally& tally,
                 const RunSeeds& seeds) {
    const std::string_view name = policyName(policy);
    const auto named = reader.words();
    if (named.size() != 2 || named[0] != "policy" || named[1] != name) {
        return reader.fault("expected the policy " + std::string(name));
    }
    if (Fault fault = tally_load::readPolicyFigures(reader, name, first, seeds.games, tally)) {
        return fault;
    }
    if (!seeds.keepsBest) {
        tally.best.forget();
    } else if (Fault fault = readBest(reader, name, tally, seeds)) {
        return fault;
    }
    for (const CellLines& lines : kCellLines) {
        if (Fault fault = readCells(reader, lines, tally, seeds.games)) {
            return fault;
        }
    }
    return std::nullopt;
}

// "paired" and their number, or "paired unknown"; the format 1 kept no pairs, nor does a
// merge with a file of it. Then each pair. The format 2 kept pairs without the sums of cubes
// that their intervals need: they are the file's last lines, passed over, the pairs unknown.
Fault readPairs(Reader& reader, const RunSeeds& seeds, SavedRun& saved) {
    if (!seeds.keepsBest) {
        saved.tallies.forgetPairs();
    } else if (!seeds.keepsCubes) {
        saved.tallies.forgetPairs();
        while (!reader.atEnd()) {
            reader.words();
        }
        return std::nullopt;
    } else {
        const auto line = reader.words();
        if (line.size() == 2 && line[0] == "paired" && line[1] == "unknown") {
            saved.tallies.forgetPairs();
        } else if (line.size() != 2 || line[0] != "paired" ||
                   wholeNumber<std::size_t>(line[1]) != saved.tallies.pairs.size()) {
            return reader.fault("expected the number of pairs");
        }
    }
    for (PolicyPair& pair : saved.tallies.pairs) {
        if (Fault fault =
                tally_load::readPair(reader, saved.run, saved.tallies, pair, seeds.games)) {
            return fault;
        }
    }
    return std::nullopt;
}

std::variant<SavedRun, std::string> readRun(Reader& reader, bool keepsBest, bool keepsCubes) {
    SavedRun saved;
    RunDescription& run = saved.run;
    if (Fault fault = tally_load::readDescription(reader, keepsBest, saved.version, run)) {
        return *fault;
    }
    // Ranges apart hold at most 2^32 games in all, so this cannot wrap.
    const std::uint64_t games = std::accumulate(
        run.seeds.begin(), run.seeds.end(), std::uint64_t{0},
        [](std::uint64_t sum, const SeedRange& range) { return sum + range.games; });
    saved.tallies = RunTallies(run.policies.size(), run.shape);
    RunSeeds seeds{run.seeds, games, keepsBest, keepsCubes};
    std::sort(seeds.sorted.begin(), seeds.sorted.end(),
              [](const SeedRange& a, const SeedRange& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < run.policies.size(); ++i) {
        if (Fault fault =
                readPolicy(reader, run.policies[i], i == 0, saved.tallies.policies[i], seeds)) {
            return *fault;
        }
    }
    if (Fault fault = readPairs(reader, seeds, saved)) {
        return *fault;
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

// The checksum of a last line "end" and 16 hexadecimal digits; none if it has other digits.
std::optional<std::uint64_t> storedChecksum(std::string_view last) {
    std::uint64_t value = 0;
    const auto* first = last.data() + 4;
    const auto result = std::from_chars(first, first + 16, value, 16);
    return result.ec == std::errc{} && result.ptr == first + 16 ? std::optional(value)
                                                                : std::nullopt;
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
    const bool keepsCubes = startsWith(kMagic);
    const bool keepsBest = keepsCubes || startsWith(kMagicWithoutCubes);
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
    const auto stored = storedChecksum(last);
    if (!stored || *stored != checksum(body)) {
        return std::string("is damaged: its checksum does not match its contents");
    }
    // The formats name themselves in lines of the same length.
    static_assert(kMagic.size() == kMagicWithoutBest.size() &&
                  kMagic.size() == kMagicWithoutCubes.size());
    Reader reader(body.substr(kMagic.size() + 1));
    return readRun(reader, keepsBest, keepsCubes);
}

}  // namespace quorb
