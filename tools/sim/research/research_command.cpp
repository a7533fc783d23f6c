/*
 * Turns argv into either the words left after the options or an exit status for the caller to
 * return as it stands. readCommandLine walks the options until the first refusal, --help or the
 * end, and readGamesCommandLine checks the words that remain. Values are handed to take as they
 * are met, so a later refusal can leave earlier ones already stored.
 */
#include "sim/research/research_command.h"

#include <cstdio>

#include "cli/getopt_arguments.h"
#include "text/whole_number.h"

namespace quorb {

namespace {

std::variant<GamesArguments, int> gamesArguments(const ResearchCommand& command,
                                                 const std::vector<std::string>& words,
                                                 std::uint64_t defaultRuns) {
    if (words.empty()) {
        return command.program.refuse("missing GAMES.csv", command.usage);
    }
    // Names the first word too many: for a.csv 500 x y the refusal says x.
    if (words.size() > 2) {
        return command.program.refuse("unexpected argument " + words[2], command.usage);
    }
    GamesArguments games{words[0], defaultRuns};
    if (words.size() == 2) {
        const std::optional<std::uint64_t> runs = wholeNumber<std::uint64_t>(words[1], 1);
        if (!runs) {
            return command.program.refuse("RUNS must be a whole number above 0", command.usage);
        }
        games.runs = *runs;
    }
    return games;
}

}  // namespace

std::variant<std::vector<std::string>, int> readCommandLine(const ResearchCommand& command,
                                                            int argc, char** argv,
                                                            const TakeOption& take) {
    // Skips argv[0], so argc has to be at least 1.
    GetoptArguments arguments(command.program.name(),
                              std::vector<std::string_view>(argv + 1, argv + argc));
    while (true) {
        // ":" first tells a missing value from an unknown option.
        const int code = arguments.next(":", command.longOptions);
        if (code == -1) {
            return arguments.rest();
        }
        // Ends the reading at once: a bad option after --help goes unnoticed, while one before it
        // is refused first.
        if (code == 'h') {
            command.program.print(stdout, command.usage);
            return kSucceeded;
        }
        std::optional<std::string> refused;
        if (code == ':') {
            refused = arguments.missing();
        } else if (code == '?') {
            refused = arguments.refused();
        } else {
            // optarg is set because each option but h takes a value; a null one could not become a
            // string.
            refused = take(code, optarg);
        }
        if (refused) {
            return command.program.refuse(*refused, command.usage);
        }
    }
}

std::variant<GamesArguments, int> readGamesCommandLine(const ResearchCommand& command, int argc,
                                                       char** argv, const TakeOption& take,
                                                       std::uint64_t defaultRuns) {
    const auto words = readCommandLine(command, argc, argv, take);
    if (const int* status = std::get_if<int>(&words)) {
        return *status;
    }
    return gamesArguments(command, std::get<std::vector<std::string>>(words), defaultRuns);
}

}  // namespace quorb
