#include "scores_options.h"

#include <getopt.h>

#include <array>
#include <charconv>
#include <optional>

#include "getopt_arguments.h"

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

std::optional<std::size_t> countFrom(std::string_view text) {
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end || value < 1 ||
        value > kMostListed) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::variant<ScoresOptions, std::string> parseScoresOptions(
    const std::vector<std::string_view>& args) {
    GetoptArguments arguments("quorb-scores", args);
    const std::vector<std::string>& words = arguments.words();
    const int argc = arguments.argc();
    char** argv = arguments.argv();
    ScoresOptions options;
    for (;;) {
        const int code = getopt_long(argc, argv, kShortOptions, kLongOptions.data(), nullptr);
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
                const auto count = countFrom(optarg);
                if (!count) {
                    return countRefused();
                }
                options.count = *count;
                break;
            }
            case ':':
                return countRefused();
            default: {
                // A known long option given a value leaves its own code in optopt; an
                // unknown one leaves 0, and the word just read.
                if (optopt == kAll) {
                    return std::string("--all takes no value");
                }
                if (optopt == kHelp) {
                    return std::string("--help takes no value");
                }
                if (optopt != 0) {
                    return "unknown option -" + std::string(1, static_cast<char>(optopt));
                }
                const std::string& typed = words[static_cast<std::size_t>(optind) - 1];
                return "unknown option " + typed.substr(0, typed.find('='));
            }
        }
    }
    if (static_cast<std::size_t>(optind) < words.size()) {
        return "unexpected argument " + words[static_cast<std::size_t>(optind)];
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
