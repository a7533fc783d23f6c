#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "headless.h"

namespace quorb {

/// One stretch of seeds: first, first + 1, ... (modulo 2^32), one game each.
struct SeedRange {
    std::uint32_t first = 1;
    std::uint64_t games = 0;
    bool operator==(const SeedRange&) const = default;
};

/// What a report describes, besides its tallies: the games' settings, the policies (each
/// plays every seed), the --by tables, and the seeds played.
struct RunDescription {
    GameSettings settings;  ///< settings.policy is policies.front()
    std::vector<AnswerPolicy> policies{AnswerPolicy::patient};
    bool byProfession = false;
    bool byAlignment = false;
    std::vector<SeedRange> seeds;  ///< apart and in order; one range for a single run

    bool byAny() const { return byProfession || byAlignment; }
    /// Whether shards of these descriptions can be merged: all but the seeds agree.
    bool sameOptions(const RunDescription& other) const;
};

/// What quorb-sim was asked to do.
struct SimOptions {
    GameSettings settings;  ///< settings.policy is policies.front()
    std::vector<AnswerPolicy> policies{AnswerPolicy::patient};
    bool byProfession = false;
    bool byAlignment = false;
    std::uint64_t games = 10000;
    std::uint32_t seed = 1;
    unsigned threads = 0;             ///< 0: one per core
    std::optional<std::string> csv;   ///< "-" for standard output
    std::optional<std::string> save;  ///< where the exact tallies go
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

/// Reads the arguments after the program's name.
std::variant<SimOptions, OptionError> parseSimOptions(const std::vector<std::string_view>& args);

/// The usage text, ending in a line feed.
std::string simUsage();

/// The line --version prints, ending in a line feed.
std::string simVersion();

/// The program's version, as the build gives it.
std::string_view versionNumber();

}  // namespace quorb
