#include "options.h"

#include <charconv>
#include <optional>

#include "data/alignments.h"
#include "data/roles.h"

namespace quorb {

namespace {
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text, Number lowest, Number highest) {
    Number value{};
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || text.front() == '-' || result.ec != std::errc{} || result.ptr != end ||
        value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// "-p" and "-a" take their letter attached ("-pk") or as the next argument, as the game does.
bool letterOption(std::string_view arg, std::string_view option) {
    return arg.substr(0, 2) == option && arg.size() <= 3;
}
}  // namespace

std::variant<SimOptions, OptionError> parseSimOptions(const std::vector<std::string_view>& args) {
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--bench") {
            options.bench = true;
        } else if (arg == "-D") {
            options.settings.debug = true;
        } else if (letterOption(arg, "-p") || letterOption(arg, "-a")) {
            const bool role = arg[1] == 'p';
            const std::optional<std::string_view> letter =
                arg.size() == 3 ? std::optional(arg.substr(2)) : value();
            const std::string_view letters = role ? roleLetters : alignmentLetters;
            if (!letter || letter->size() != 1 || letters.find(letter->front()) == letters.npos) {
                return OptionError{std::string(arg.substr(0, 2)) + " needs one of the letters " +
                                   std::string(letters)};
            }
            (role ? options.settings.role : options.settings.alignment) = letter->front();
        } else if (arg == "--games" || arg == "--seed" || arg == "--threads" || arg == "--answer") {
            const std::optional<std::string_view> text = value();
            if (!text) {
                return OptionError{std::string(arg) + " needs a value"};
            }
            if (arg == "--answer") {
                const auto policy = policyNamed(*text);
                if (!policy) {
                    return OptionError{"--answer must be help, ignore, smite, random or patient"};
                }
                options.settings.policy = *policy;
            } else if (arg == "--games") {
                const auto games = wholeNumber<std::uint64_t>(*text, 1, 1'000'000'000'000ULL);
                if (!games) {
                    return OptionError{"--games needs a whole number from 1"};
                }
                options.games = *games;
            } else if (arg == "--seed") {
                const auto seed = wholeNumber<std::uint32_t>(*text, 0, 0xffffffffU);
                if (!seed) {
                    return OptionError{"--seed needs a whole number from 0 to 4294967295"};
                }
                options.seed = *seed;
            } else {
                const auto threads = wholeNumber<unsigned>(*text, 1, 1024);
                if (!threads) {
                    return OptionError{"--threads needs a whole number from 1 to 1024"};
                }
                options.threads = *threads;
            }
        } else {
            return OptionError{"unknown option " + std::string(arg)};
        }
    }
    return options;
}

std::string simUsage() {
    return "Usage: quorb-sim [-p LETTER] [-a LETTER] [-D] [--games N] [--answer POLICY]\n"
           "                 [--seed S] [--threads T] [--bench]\n"
           "\n"
           "Plays many games of quorb with no terminal and reports how the god fares.\n"
           "\n"
           "  -p LETTER       the god's profession, as quorb's -p (default: picked per game)\n"
           "  -a LETTER       the god's alignment, as quorb's -a (default: picked per game)\n"
           "  -D              debug mode, as quorb's -D\n"
           "  --games N       games to play (default 10000)\n"
           "  --answer POLICY help, ignore, smite, random or patient (default patient)\n"
           "  --seed S        game i is seeded with S + i, as QUORB_SEED (default 1)\n"
           "  --threads T     threads to play on (default: one per core)\n"
           "  --bench         time a fixed set of games against the generator alone\n"
           "  --help          show this text\n";
}

}  // namespace quorb
