#include "scores/scores_options.h"

#include <getopt.h>

#include <array>
#include <optional>

#include "cli/getopt_arguments.h"
#include "text/whole_number.h"

namespace quorb {

namespace {

enum Code : int { kHelp = 'h', kCount = 'n', kAll = 256 };

// ":" first tells a missing value from an unknown option.
constexpr const char* kShortOptions = ":hn:";

// clang-format off
constexpr std::array<option, 3> kLongOptions = {{
    {"help", no_argument, nullptr, kHelp},
    {"all",  no_argument, nullptr, kAll},
    {nullptr, 0,          nullptr, 0},
}};
// clang-format on

std::string countRefused() {
    return "-n needs a whole number from 1 to " + std::to_string(kMostListed);
}

}  // namespace

std::variant<ScoresOptions, std::string> parseScoresOptions(
    const std::vector<std::string_view>& args) {
    GetoptArguments arguments("quorb-scores", args);
    ScoresOptions options;
    for (;;) {
        const int code = arguments.next(kShortOptions, kLongOptions.data());
        if (code == -1) {
            break;
        }
        switch (code) {
            case kHelp:
                options.help = true;
                break;
            case kAll:
                options.all = true;
                break;
            case kCount: {
                const auto count = wholeNumber<std::size_t>(optarg, 1, kMostListed);
                if (!count) {
                    return countRefused();
                }
                options.count = *count;
                break;
            }
            case ':':
                return countRefused();
            default:
                return arguments.refused();
        }
    }
    if (const std::vector<std::string> rest = arguments.rest(); !rest.empty()) {
        return "unexpected argument " + rest.front();
    }
    return options;
}

std::string scoresUsage() {
    return "Usage: quorb-scores [-n N] [--all]\n"
           "       quorb-scores --help\n"
           "\n"
           "Lists the best games of quorb by the god's tithe, one row a game; the rank is\n"
           "what quorb-replay takes.\n"
           "\n"
           "  -n N     list the best N games (default 10, at most " +
           std::to_string(kMostListed) +
           ")\n"
           "  --all    rank the games of a given seed (S) and debug games (D) with the\n"
           "           others, marked; quorb-replay --all takes these ranks\n"
           "  --help   show this text\n";
}

}  // namespace quorb
