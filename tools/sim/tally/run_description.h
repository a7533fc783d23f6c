#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/tally/game_settings.h"
#include "sim/tally/policies.h"
#include "sim/tally/seed_ranges.h"

namespace quorb {

/// Which --by tables a run shows, and the words for them.
struct ByTables {
    bool profession = false;
    bool alignment = false;
    std::string_view name;     ///< as --by and tally files name them
    std::string_view heading;  ///< as the report's "By ..." heading names them
};

// clang-format off
/// Every choice of tables, "none" first.
inline constexpr std::array<ByTables, 4> kByTables = {{
    {false, false, "none",                 ""},
    {true,  false, "profession",           "profession"},
    {false, true,  "alignment",            "alignment"},
    {true,  true,  "profession,alignment", "profession and alignment"},
}};
// clang-format on

/// The row of kByTables with these tables.
const ByTables& byTables(bool profession, bool alignment);

/// The row of kByTables of that name; nullptr when none has it.
const ByTables* byTablesNamed(std::string_view name);

/// The tables a --by list names.
struct ByList {
    bool profession = false;
    bool alignment = false;
    bool devotee = false;  ///< by the chosen one's profession and gender
    bool operator==(const ByList&) const = default;
};

/// The tables of profession, alignment and devotee joined by commas in any order, each at
/// most once, or of "none"; nullopt for anything else.
std::optional<ByList> byListNamed(std::string_view text);

/// What a run tallies besides each policy's own figures: the --by tables and the pairs of
/// policies it compares. The options, the request, the description and the tallies of a run
/// all take it from here.
struct RunShape {
    ByList by;              ///< the --by tables
    bool allPairs = false;  ///< every pair of policies compared, not only each with the first

    /// Whether the tallies keep cells by the god's profession and alignment (either table).
    bool godCells() const { return by.profession || by.alignment; }
    bool operator==(const RunShape&) const = default;
};

/// What a report describes, besides its tallies: the games' settings, the policies (each
/// plays every seed), the --by tables, and the seeds played.
struct RunDescription {
    GameSettings settings;  ///< settings.policy is policies.front()
    std::vector<AnswerPolicy> policies{AnswerPolicy::patient};
    RunShape shape;
    std::vector<SeedRange> seeds;  ///< apart and in order; one range for a single run
    /// The part of a run of --shard whose seeds these are; none for a whole run.
    std::optional<Shard> shard;

    /// The row of kByTables with this run's tables but the devotee's.
    const ByTables& by() const { return byTables(shape.by.profession, shape.by.alignment); }
    /// Every table of the run as --by names them, such as "profession,devotee", or "none".
    std::string byName() const;
    /// Whether shards of these descriptions can be merged: all but the seeds agree.
    bool sameOptions(const RunDescription& other) const;
};

}  // namespace quorb
