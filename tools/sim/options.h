#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "headless.h"

namespace quorb {

/// How many seeds there are, and so the most games a run can play.
inline constexpr std::uint64_t kSeedCount = std::uint64_t{1} << 32;

/// One stretch of seeds: first, first + 1, ... (modulo 2^32), one game each.
struct SeedRange {
    std::uint32_t first = 1;
    std::uint64_t games = 0;
    bool operator==(const SeedRange&) const = default;
};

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
};

/// The tables of profession, alignment and devotee joined by commas in any order, each at
/// most once, or of "none"; nullopt for anything else.
std::optional<ByList> byListNamed(std::string_view text);

/// The policies of names joined by commas, each at most once; a one-line reason otherwise.
std::variant<std::vector<AnswerPolicy>, std::string> policiesNamed(std::string_view text);

/// What a report describes, besides its tallies: the games' settings, the policies (each
/// plays every seed), the --by tables, and the seeds played.
struct RunDescription {
    GameSettings settings;  ///< settings.policy is policies.front()
    std::vector<AnswerPolicy> policies{AnswerPolicy::patient};
    bool byProfession = false;
    bool byAlignment = false;
    bool byDevotee = false;
    bool pairs = false;            ///< every pair of policies compared, not only with the first
    std::vector<SeedRange> seeds;  ///< apart and in order; one range for a single run

    /// Whether there is a table by the god's profession or alignment, or both.
    bool byAny() const { return byProfession || byAlignment; }
    /// The row of kByTables with this run's tables but the devotee's.
    const ByTables& by() const { return byTables(byProfession, byAlignment); }
    /// Every table of the run as --by names them, such as "profession,devotee", or "none".
    std::string byName() const;
    /// Whether shards of these descriptions can be merged: all but the seeds agree.
    bool sameOptions(const RunDescription& other) const;
};

/// What quorb-sim was asked to do.
struct SimOptions {
    GameSettings settings;  ///< settings.policy is policies.front()
    std::vector<AnswerPolicy> policies{AnswerPolicy::patient};
    bool byProfession = false;
    bool byAlignment = false;
    bool byDevotee = false;
    bool pairs = false;  ///< every pair of policies compared, not only with the first
    std::uint64_t games = 10000;
    std::uint32_t seed = 1;
    unsigned threads = 0;             ///< 0: one per core
    std::optional<std::string> csv;   ///< "-" for standard output
    std::optional<std::string> save;  ///< where the exact tallies go
    std::optional<std::string> plot;  ///< where the SVG picture of the run goes
    std::size_t recordBest = 0;       ///< each policy's best games to record; 0 for none
    std::string recordFolder;         ///< where they go
    bool json = false;
    bool merge = false;
    std::vector<std::string> mergeFiles;
    bool bench = false;
    bool help = false;
    bool version = false;

    /// The run these options ask for.
    RunDescription description() const;
};

/// A one-line reason why the arguments were refused.
struct OptionError {
    std::string message;
};

/// Reads the arguments after the program's name, with getopt_long: as often as asked, but
/// from one thread at a time, as getopt keeps its place in libc's globals.
std::variant<SimOptions, OptionError> parseSimOptions(const std::vector<std::string_view>& args);

/// The usage text, ending in a line feed.
std::string simUsage();

/// The line --version prints, ending in a line feed.
std::string simVersion();

/// The program's version, as the build gives it.
std::string_view versionNumber();

}  // namespace quorb
