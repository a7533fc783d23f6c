#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/run/runner.h"
#include "sim/tally/game_settings.h"
#include "sim/tally/policies.h"
#include "sim/tally/run_description.h"

namespace quorb {

/// What quorb-sim was asked to do.
struct SimOptions {
    GameSettings settings;  ///< settings.policy is policies.front()
    std::vector<AnswerPolicy> policies{AnswerPolicy::patient};
    RunShape shape;  ///< the --by tables and --pairs
    std::uint64_t games = 10000;
    std::uint32_t seed = 1;
    /// Which of how many nearly equal parts of the seeds to play (--shard K/N); 1/1 is all.
    std::uint64_t shardIndex = 1;
    std::uint64_t shardCount = 1;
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

    /// The seeds these options play: all of the run's, or those of its shard.
    SeedRange seeds() const;
    /// The run these options ask for.
    RunDescription description() const;
    /// The games these options play, on their threads; stop, when given, ends the run early.
    RunRequest runRequest(const std::atomic<bool>* stop = nullptr) const;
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

}  // namespace quorb
