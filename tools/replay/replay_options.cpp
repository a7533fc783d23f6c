/*
 * Turns the command line of quorb-replay into a ReplayOptions or one line on what is wrong with
 * it. A getopt loop gathers the flags first. The rules on which flags go together are then checked
 * in one place, and the words left over become games: several for --check, a single one otherwise.
 * Both paths read a word through the same function, so a rank, "last" and a file name mean the
 * same in either. The usage lines and the help are kept here too and must be changed along with
 * the option table.
 */
#include "replay/replay_options.h"

#include <getopt.h>

#include <array>
#include <optional>

#include "cli/getopt_arguments.h"
#include "text/whole_number.h"

namespace quorb {

namespace {

// Options without a short letter count up from 256, above the value of a character, so they cannot
// clash with 'h' or with the ':' getopt returns for a missing value. None is 0, which lets
// parseReplayOptions use 0 for "no output option yet".
enum Code : int {
    kHelp = 'h',
    kVersion = 256,
    kAll,
    kCheck,
    kCast,
    kHtml,
    kMine,
};

// ":" tells a missing value from an unknown option. Options may follow the game; after
// "--" every word is a game or a file.
constexpr const char* kShortOptions = ":h";

// clang-format off
constexpr std::array<option, 8> kLongOptions = {{
    {"help",    no_argument,       nullptr, kHelp},
    {"version", no_argument,       nullptr, kVersion},
    {"all",     no_argument,       nullptr, kAll},
    {"check",   no_argument,       nullptr, kCheck},
    {"cast",    required_argument, nullptr, kCast},
    {"html",    required_argument, nullptr, kHtml},
    {"mine",    no_argument,       nullptr, kMine},
    {nullptr,   0,                 nullptr, 0},
}};
// clang-format on

std::variant<GameChoice, std::string> gameChoice(const std::string& word) {
    // This comes before the file case, so a recording really called last has to be given as
    // ./last.
    if (word == "last") {
        return GameChoice{GameChoice::Kind::last, {}, 0};
    }
    // An empty word would pass the digit search, since there is nothing in it to find, so it is
    // kept out here and refused below. A word such as 3a or ./3 holds another character and falls
    // through to a file name.
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
        // Leading zeros do no harm: 007 is rank 7. Both 0 and a number too large for size_t give
        // no value and get the same refusal.
        const std::optional<std::size_t> rank = wholeNumber<std::size_t>(word, 1);
        if (!rank) {
            return "a rank counts from 1 (a file of that name is ./" + word + ")";
        }
        return GameChoice{GameChoice::Kind::rank, {}, *rank};
    }
    if (word.empty()) {
        return std::string("an empty file name");
    }
    return GameChoice{GameChoice::Kind::file, word, 0};
}

// The refusal of --all or --mine without a rank.
std::string rankOnly(const ReplayOptions& options) {
    // When both flags are given, the message names --all.
    return std::string(options.all ? "--all" : "--mine") + " goes with a rank N";
}

// The games --check is to check: one at least, and a rank among them for --all.
std::variant<ReplayOptions, std::string> checkedGames(ReplayOptions options,
                                                      const std::vector<std::string>& words) {
    if (words.empty()) {
        return std::string("--check needs at least one game: a recording, a rank N or last");
    }
    bool ranked = false;
    for (const std::string& word : words) {
        auto choice = gameChoice(word);
        if (auto* problem = std::get_if<std::string>(&choice)) {
            return *problem;
        }
        options.checked.push_back(std::get<GameChoice>(std::move(choice)));
        // One rank among the words is enough for --all or --mine: "--check --all a 2" passes, with
        // a still a plain file, while "--check --all a last" is refused after the loop.
        ranked = ranked || options.checked.back().kind == GameChoice::Kind::rank;
    }
    if ((options.all || options.mine) && !ranked) {
        return rankOnly(options);
    }
    return options;
}

// The one game the words after the options name, into options; what is wrong if not.
std::optional<std::string> chooseGame(ReplayOptions& options,
                                      const std::vector<std::string>& rest) {
    if (rest.empty()) {
        return "which game? Give a recording, a rank N or last";
    }
    if (rest.size() > 1) {
        // Only the first surplus word is named: for "a b c" it is b.
        return "one game at a time: unexpected " + rest[1];
    }
    auto choice = gameChoice(rest.front());
    if (auto* problem = std::get_if<std::string>(&choice)) {
        return *problem;
    }
    // The string case has returned above, so the variant holds a GameChoice here and std::get
    // cannot throw.
    options.game = std::get<GameChoice>(std::move(choice));
    if ((options.all || options.mine) && options.game.kind != GameChoice::Kind::rank) {
        return rankOnly(options);
    }
    return std::nullopt;
}

}  // namespace

// The order of the checks decides which message a command line with several mistakes gets: option
// errors in the loop, then clashes between options, then an empty output name, and the games last.
std::variant<ReplayOptions, std::string> parseReplayOptions(
    const std::vector<std::string_view>& args) {
    GetoptArguments arguments("quorb-replay", args);
    ReplayOptions options;
    int written = 0;  // kCast or kHtml: the last of them given
    bool both = false;
    for (;;) {
        const int code = arguments.next(kShortOptions, kLongOptions.data());
        if (code == -1) {
            break;
        }
        switch (code) {
            case kHelp:
                options.help = true;
                break;
            case kVersion:
                options.version = true;
                break;
            case kAll:
                options.all = true;
                break;
            case kMine:
                options.mine = true;
                break;
            case kCheck:
                options.mode = ReplayOptions::Mode::check;
                break;
            case kCast:
            case kHtml:
                // Once true, this stays true, whatever follows. Repeating one option is allowed:
                // "--html a --html b" keeps both false and writes to b, while "--cast c --html p"
                // finds written already set to another code.
                both = both || (written != 0 && written != code);
                written = code;
                // optarg is getopt's global and changes with later calls, so its text is copied
                // into the string at once.
                options.castFile = optarg;
                break;
            case ':':
                // The leading ':' in kShortOptions brings a missing value here, with the option's
                // code in optopt. longName turns that back into the option as typed in full, such
                // as --cast.
                return GetoptArguments::longName(kLongOptions.data(), optopt) +
                       " needs a file to write";
            default:
                return arguments.refused();
        }
    }
    std::vector<std::string> rest = arguments.rest();
    // Help and version win over the checks below, so "--help a b" is accepted although it names
    // two games. A bad option has already been refused in the loop.
    if (options.help || options.version) {
        return options;
    }
    const std::string out = GetoptArguments::longName(kLongOptions.data(), written);
    if (both) {
        return std::string("--cast and --html cannot be given together");
    }
    // mode can still only be play or check at this point, because cast and html are set further
    // down. The test therefore finds --check wherever it stood among the options.
    if (written != 0 && options.mode == ReplayOptions::Mode::check) {
        return "--check and " + out + " cannot be given together";
    }
    if (options.mode == ReplayOptions::Mode::check) {
        return checkedGames(std::move(options), rest);
    }
    if (written != 0) {
        // "--cast=" does have a value for getopt, an empty one, so it does not come through the
        // ':' case and is caught here with the same words.
        if (options.castFile.empty()) {
            return out + " needs a file to write";
        }
        options.mode = written == kCast ? ReplayOptions::Mode::cast : ReplayOptions::Mode::html;
    }
    if (auto problem = chooseGame(options, rest)) {
        return *std::move(problem);
    }
    return options;
}

std::string replayUsageLines() {
    return "Usage: quorb-replay [--all] [--mine] FILE|N|last\n"
           "       quorb-replay --cast OUT [--all] [--mine] FILE|N|last\n"
           "       quorb-replay --html OUT [--all] [--mine] FILE|N|last\n"
           "       quorb-replay --check [--all] [--mine] FILE|N|last...\n";
}

std::string replayHelp() {
    return replayUsageLines() +
           "\n"
           "Plays a recorded game of quorb again with the game's own code, and says whether\n"
           "it came to the recorded end.\n"
           "\n"
           "  FILE        a recording (one named only by digits or \"last\": ./NAME)\n"
           "  N           the recording of rank N in quorb-scores: in the machine's table,\n"
           "              only a game of your own, whose recording is yours\n"
           "  --all N     the recording of rank N in quorb-scores --all\n"
           "  --mine N    the recording of rank N in quorb-scores --mine, your own table\n"
           "  last        the newest recording of the games folder\n"
           "  --cast OUT  write the replay to OUT as an asciicast for asciinema, and play\n"
           "              nothing; - is standard output (a file named -: ./-)\n"
           "  --html OUT  write the replay to OUT as one web page that plays it in a\n"
           "              browser, and play nothing; - as for --cast\n"
           "  --check     replay each game given with no terminal, as fast as it goes, and\n"
           "              say whether it stays in step\n"
           "  --help      show this text\n"
           "  --version   show the version\n"
           "\n"
           "Waits longer than 2 seconds between keys are cut to 2. While it plays:\n"
           "\n"
           "  space       pause or resume\n"
           "  + -         double or halve the speed\n"
           "  .           one key on, while paused\n"
           "  q           quit\n"
           "\n"
           "On a terminal taller than the game, the row below it shows the game, the keys\n"
           "played of the keys in all, the speed, whether it is paused, and these keys; on\n"
           "one of the game's height, the bottom row shows them while paused and for two\n"
           "seconds after each of these keys.\n";
}

}  // namespace quorb
