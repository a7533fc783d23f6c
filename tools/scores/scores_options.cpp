/*
 * Turns the command line of quorb-scores into a ScoresOptions or a one-line refusal.
 * parseScoresOptions asks GetoptArguments for one option code at a time and records it; the first
 * refused option ends the parsing with its message. Leftover arguments are looked at only after
 * the loop, and not when help or the version was asked for.
 */
#include "scores/scores_options.h"

#include <getopt.h>

#include <array>
#include <optional>

#include "cli/getopt_arguments.h"
#include "text/whole_number.h"

namespace quorb {

namespace {

// kHelp and kCount are the letters themselves, so -h and --help share a case. The codes of the
// long-only options start at 256, above any character, so none can be taken for a short option or
// for ':'.
enum Code : int { kHelp = 'h', kCount = 'n', kAll = 256, kLong, kMine, kVersion };

// ":" first tells a missing value from an unknown option.
constexpr const char* kShortOptions = ":hn:";

// clang-format off
constexpr std::array<option, 6> kLongOptions = {{
    {"help",    no_argument, nullptr, kHelp},
    {"all",     no_argument, nullptr, kAll},
    {"long",    no_argument, nullptr, kLong},
    {"mine",    no_argument, nullptr, kMine},
    {"version", no_argument, nullptr, kVersion},
    {nullptr,   0,           nullptr, 0},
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
            case kLong:
                options.recordings = true;
                break;
            case kMine:
                options.mine = true;
                break;
            case kVersion:
                options.version = true;
                break;
            case kCount: {
                // optarg is libc's global, which the next call may change, so the value is read at
                // once. Text that is empty, signed or out of range gives no number.
                const auto count = wholeNumber<std::size_t>(optarg, 1, kMostListed);
                if (!count) {
                    return countRefused();
                }
                options.count = *count;
                break;
            }
            // Only -n takes a value, so only -n can be missing one.
            case ':':
                return countRefused();
            default:
                return arguments.refused();
        }
    }
    // As the other programs do: asked for help or the version, nothing else is looked at.
    if (options.help || options.version) {
        // A refused option has already returned from the loop, so "--help -n 0" is still refused;
        // only leftover arguments are overlooked.
        return options;
    }
    if (const std::vector<std::string> rest = arguments.rest(); !rest.empty()) {
        return "unexpected argument " + rest.front();
    }
    return options;
}

// The limit follows kMostListed, but the default of 10 is written out and must be kept in step
// with ScoresOptions::count.
std::string scoresUsage() {
    return "Usage: quorb-scores [-n N] [--all] [--long] [--mine]\n"
           "       quorb-scores --help | --version\n"
           "\n"
           "Lists the best games of quorb by the god's tithe, one row a game: the games of\n"
           "every user of this machine, each named in the User column, or your own where the\n"
           "machine keeps no table. The rank is what quorb-replay takes.\n"
           "\n"
           "  -n N       list the best N games (default 10, at most " +
           std::to_string(kMostListed) +
           ")\n"
           "  --all      rank the games of a given seed (S) and debug games (D) with the\n"
           "             others, marked; quorb-replay --all takes these ranks\n"
           "  --long     name each game's recording below its row\n"
           "  --mine     list your own games, whatever the machine keeps; quorb-replay\n"
           "             --mine takes these ranks\n"
           "  --help     show this text\n"
           "  --version  show the version\n";
}

}  // namespace quorb
