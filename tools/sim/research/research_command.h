#pragma once

#include <getopt.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/program.h"

namespace quorb {

/// How a research program is called: its Program, its usage line (shown by --help and after
/// every refusal), and its long options, ending in a row of zeros, where the code 'h' is
/// --help and every other option takes a value.
struct ResearchCommand {
    const Program& program;
    std::string_view usage;
    const option* longOptions;
};

/// Takes one option's value: the line that refuses it, or nothing once it is taken.
using TakeOption = std::function<std::optional<std::string>(int code, const std::string& value)>;

/// The words after the options of argv, each option handed to take; or the exit status once
/// the command line is answered: --help shows the usage on standard output (kSucceeded), a
/// refused option is said with the usage on standard error (kBadArguments).
std::variant<std::vector<std::string>, int> readCommandLine(const ResearchCommand& command,
                                                            int argc, char** argv,
                                                            const TakeOption& take);

/// What the words GAMES.csv [RUNS] ask for.
struct GamesArguments {
    std::string path;
    std::uint64_t runs = 0;
};

/// readCommandLine for a program whose words after the options are GAMES.csv and RUNS (a
/// whole number above 0, defaultRuns when left out); words otherwise are refused with the
/// usage (kBadArguments).
std::variant<GamesArguments, int> readGamesCommandLine(const ResearchCommand& command, int argc,
                                                       char** argv, const TakeOption& take,
                                                       std::uint64_t defaultRuns);

}  // namespace quorb
