// The run's description read back: the version, the options the games were played with,
// and the seeds.

#include <algorithm>

#include "data/alignments.h"
#include "data/roles.h"
#include "sim/tally/tally_format.h"
#include "sim/tally/tally_load.h"

namespace quorb::tally_load {

namespace {
using namespace tally_format;

// "KEY LETTER", the letter one of letters, or "-" for none (read as '\0').
Fault readLetter(Reader& reader, std::string_view key, std::string_view letters, char& letter) {
    const auto words = reader.words();
    if (words.size() != 2 || words[0] != key || words[1].size() != 1 ||
        (words[1] != "-" && letters.find(words[1].front()) == std::string_view::npos)) {
        return reader.fault("expected the " + std::string(key));
    }
    letter = words[1] == "-" ? '\0' : words[1].front();
    return std::nullopt;
}

// "KEY on" or "KEY off".
Fault readSwitch(Reader& reader, std::string_view key, bool& on) {
    const auto words = reader.words();
    if (words.size() != 2 || words[0] != key || (words[1] != "on" && words[1] != "off")) {
        return reader.fault("expected " + std::string(key) + " on or off");
    }
    on = words[1] == "on";
    return std::nullopt;
}

// The tables of a line "by LIST"; none for any other line.
std::optional<ByList> byListOf(const std::vector<std::string_view>& line) {
    if (line.size() != 2 || line[0] != "by") {
        return std::nullopt;
    }
    return byListNamed(line[1]);
}

// The policies, the --by tables and, but in the format before, whether every pair is kept.
Fault readPlay(Reader& reader, bool keepsBest, RunDescription& run) {
    auto line = reader.words();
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
    const std::optional<ByList> by = byListOf(line);
    // The format before had no devotee cells.
    if (!by || (by->devotee && !keepsBest)) {
        return reader.fault("expected the --by tables");
    }
    run.shape.by.profession = by->profession;
    run.shape.by.alignment = by->alignment;
    run.shape.by.devotee = by->devotee;
    return keepsBest ? readSwitch(reader, "pairs", run.shape.allPairs) : std::nullopt;
}

// A line "range FIRST GAMES" of at least one game; none for any other line.
std::optional<SeedRange> seedRangeOf(const std::vector<std::string_view>& line) {
    if (line.size() != 3 || line[0] != "range") {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> first = wholeNumber<std::uint32_t>(line[1]);
    const std::optional<std::uint64_t> games = wholeNumber<std::uint64_t>(line[2]);
    if (!first || !games || *games == 0) {
        return std::nullopt;
    }
    return SeedRange{*first, *games};
}

// The number of seed ranges, then each: its first seed and its games. They are apart.
Fault readSeeds(Reader& reader, std::vector<SeedRange>& seeds) {
    auto line = reader.words();
    const auto ranges = keyedNumber<std::size_t>(line, "seeds");
    if (!ranges || *ranges == 0) {
        return reader.fault("expected the number of seed ranges");
    }
    const int firstRange = reader.line() + 1;
    for (std::size_t i = 0; i < *ranges; ++i) {
        const std::optional<SeedRange> range = seedRangeOf(reader.words());
        if (!range) {
            return reader.fault("expected a seed range: its first seed and its games");
        }
        if (range->games > kSeedCount) {
            return reader.fault("a seed range has more games than there are seeds");
        }
        seeds.push_back(*range);
    }
    if (const auto pair = overlappingRanges(seeds)) {
        return reader.fault("its seed ranges overlap",
                            firstRange + static_cast<int>(std::max(pair->first, pair->second)));
    }
    return std::nullopt;
}
// "shard INDEX COUNT FIRST GAMES": the part of a run of GAMES games from seed FIRST that
// holds every seed of the file, of two parts or more, as a run of one is whole.
Fault readShard(Reader& reader, RunDescription& run) {
    const auto line = reader.words();
    std::optional<std::uint64_t> index;
    std::optional<std::uint64_t> count;
    std::optional<std::uint32_t> first;
    std::optional<std::uint64_t> games;
    if (line.size() == 5 && line[0] == "shard") {
        index = wholeNumber<std::uint64_t>(line[1]);
        count = wholeNumber<std::uint64_t>(line[2]);
        first = wholeNumber<std::uint32_t>(line[3]);
        games = wholeNumber<std::uint64_t>(line[4]);
    }
    if (!index || !count || !first || !games || *count < 2 || *index < 1 || *index > *count ||
        *count > *games || *games > kSeedCount) {
        return reader.fault("expected the shard: its place, the shards, and the run's seeds");
    }
    const Shard shard{*index, *count, SeedRange{*first, *games}};
    if (!std::all_of(run.seeds.begin(), run.seeds.end(),
                     [&](const SeedRange& range) { return shard.holds(range); })) {
        return reader.fault("its seeds are not those of shard " + shard.name());
    }
    run.shard = shard;
    return std::nullopt;
}
}  // namespace

Fault readDescription(Reader& reader, bool keepsBest, std::string& version, RunDescription& run) {
    const auto line = reader.words();
    if (line.size() != 2 || line[0] != "version") {
        return reader.fault("expected the version");
    }
    version = std::string(line[1]);
    Fault fault = readLetter(reader, "profession", roleLetters, run.settings.role);
    fault =
        fault ? fault : readLetter(reader, "alignment", alignmentLetters, run.settings.alignment);
    fault = fault ? fault : readSwitch(reader, "debug", run.settings.debug);
    fault = fault ? fault : readPlay(reader, keepsBest, run);
    fault = fault ? fault : readSeeds(reader, run.seeds);
    if (!fault && keepsBest && reader.nextStartsWith("shard")) {
        fault = readShard(reader, run);
    }
    return fault;
}

}  // namespace quorb::tally_load
