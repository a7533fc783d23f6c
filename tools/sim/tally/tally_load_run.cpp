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
    const auto by =
        line.size() == 2 && line[0] == "by" ? byListNamed(line[1]) : std::optional<ByList>{};
    // The format before had no devotee cells.
    if (!by || (by->devotee && !keepsBest)) {
        return reader.fault("expected the --by tables");
    }
    run.byProfession = by->profession;
    run.byAlignment = by->alignment;
    run.byDevotee = by->devotee;
    return keepsBest ? readSwitch(reader, "pairs", run.pairs) : std::nullopt;
}

// The number of seed ranges, then each: its first seed and its games. They are apart.
Fault readSeeds(Reader& reader, std::vector<SeedRange>& seeds) {
    auto line = reader.words();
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
        seeds.push_back({*first, *count});
    }
    if (const auto pair = overlappingRanges(seeds)) {
        return reader.fault("its seed ranges overlap",
                            firstRange + static_cast<int>(std::max(pair->first, pair->second)));
    }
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
    return fault ? fault : readSeeds(reader, run.seeds);
}

}  // namespace quorb::tally_load
