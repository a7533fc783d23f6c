/*
 * Turns the words of a command line into a SimOptions, or into a one-line refusal. parseSimOptions
 * asks getopt_long for one option at a time; takeOption sets the flags itself and hands values to
 * takeValue, takeLetter or takeRecordBest, which write to the shared SimOptions after the value
 * has passed its checks. Rules that involve several options wait in refusedTogether until the last
 * word is read. The options then become a RunDescription or a RunRequest, both built on seeds(),
 * so that what is described and what is played agree. optarg, optind and optopt are getopt's
 * globals: they must be used before the next option is read.
 */
#include "sim/run/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "cli/getopt_arguments.h"
#include "data/alignments.h"
#include "data/roles.h"
#include "sim/tally/best_games.h"
#include "storage/version.h"

namespace quorb {

namespace {
// Reads decimal digits that fill the whole text, with no sign, space or suffix, and gives nothing
// for anything else or for a value outside lowest to highest, both of which are allowed.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text, Number lowest, Number highest) {
    Number value{};
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The empty check comes first because front() needs a character. from_chars stops at the first
    // character it cannot use, so "1x" leaves result.ptr short of end, and a number too big for
    // Number sets ec: 4294967296 read as a 32-bit seed is refused here, not wrapped to 0.
    if (text.empty() || text.front() == '-' || result.ec != std::errc{} || result.ptr != end ||
        value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// "all", or names joined by commas.
std::variant<std::vector<AnswerPolicy>, std::string> policyList(std::string_view text) {
    // "all" counts when it is the whole text; "help,all" goes on to policiesNamed and is refused
    // there. The order of kPolicies becomes the order of the run, so its first entry is the policy
    // the others are compared with.
    if (text == "all") {
        std::vector<AnswerPolicy> all;
        all.reserve(kPolicies.size());
        for (const NamedPolicy& named : kPolicies) {
            all.push_back(named.policy);
        }
        return all;
    }
    return policiesNamed(text);
}

// What getopt_long returns for each option: the letter of a short one, a code above every
// letter for the others.
enum Code : int {
    kHelp = 'h',
    kDebug = 'D',
    kProfession = 'p',
    kAlignment = 'a',
    // The codes from here on count up from 256, which also keeps them clear of the 1, ':' and '?'
    // that getopt_long returns for a plain word, a missing value and a refused option.
    kVersion = 256,
    kBench,
    kJson,
    kMerge,
    kGames,
    kSeed,
    kThreads,
    kAnswer,
    kBy,
    kCsv,
    kSave,
    kRecordBest,
    kPlot,
    kPairs,
    kShard,
};

// "-" hands over the other arguments (the files of --merge) in their places; ":" tells a
// missing value from an unknown option.
constexpr const char* kShortOptions = "-:hDp:a:";

// clang-format off
constexpr std::array<option, 17> kLongOptions = {{
    {"help",    no_argument,       nullptr, kHelp},
    {"version", no_argument,       nullptr, kVersion},
    {"bench",   no_argument,       nullptr, kBench},
    {"json",    no_argument,       nullptr, kJson},
    {"merge",   no_argument,       nullptr, kMerge},
    {"games",   required_argument, nullptr, kGames},
    {"seed",    required_argument, nullptr, kSeed},
    {"threads", required_argument, nullptr, kThreads},
    {"answer",  required_argument, nullptr, kAnswer},
    {"by",      required_argument, nullptr, kBy},
    {"csv",     required_argument, nullptr, kCsv},
    {"save",    required_argument, nullptr, kSave},
    {"record-best", required_argument, nullptr, kRecordBest},
    {"plot",    required_argument, nullptr, kPlot},
    {"pairs",   no_argument,       nullptr, kPairs},
    {"shard",   required_argument, nullptr, kShard},
    {nullptr,   0,                 nullptr, 0},
}};
// clang-format on

// The options that say how to play; merged files bring their own.
bool isRunOption(int code) {
    // --json, --save, --plot and --record-best are left out since they also work on a merged
    // report, while --csv is in the list. A new option that changes what is played belongs here,
    // or --merge would accept it and ignore it.
    return code == kDebug || code == kProfession || code == kAlignment || code == kGames ||
           code == kSeed || code == kThreads || code == kAnswer || code == kBy || code == kCsv ||
           code == kBench || code == kPairs || code == kShard;
}

// Messages use the table's full name, so a shortened --gam is still reported as --games.
std::string longName(int code) { return GetoptArguments::longName(kLongOptions.data(), code); }

// -p and -a take one letter, attached (-pk) or as the next argument (-p k), as the game does.
std::optional<OptionError> takeLetter(SimOptions& options, int code, std::string_view letter) {
    // The one flag picks the letters allowed, the name in the message and the field written, so
    // the three cannot disagree.
    const bool role = code == kProfession;
    const std::string_view letters = role ? roleLetters : alignmentLetters;
    // The size is tested before front() is read. An empty letter is refused like a wrong one,
    // which parseSimOptions relies on when the value is missing.
    if (letter.size() != 1 || letters.find(letter.front()) == std::string_view::npos) {
        return OptionError{std::string(role ? "-p" : "-a") + " needs one of the letters " +
                           std::string(letters)};
    }
    (role ? options.settings.role : options.settings.alignment) = letter.front();
    return std::nullopt;
}

// "K/N": the K-th of N parts, K from 1; whether there are games enough is settled after
// every option is read.
std::optional<OptionError> takeShard(SimOptions& options, std::string_view text) {
    const OptionError malformed{
        "--shard needs K/N, the K-th of N parts of the seeds, such as 3/10"};
    // The split is at the first slash: "3/10/2" gives "3" and "10/2", and the second is then
    // refused as a number.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return malformed;
    }
    // Zero is let through on both sides, though neither may be 0, so that "1/0" and "0/10" reach
    // the more exact messages below instead of the general one.
    const auto index = wholeNumber<std::uint64_t>(text.substr(0, slash), 0, kSeedCount);
    const auto count = wholeNumber<std::uint64_t>(text.substr(slash + 1), 0, kSeedCount);
    if (!index || !count) {
        return malformed;
    }
    if (*count == 0) {
        return OptionError{"--shard " + std::string(text) + ": there must be at least one shard"};
    }
    // *count is at least 1 by now, so the range named in the message is never empty: "11/10" is
    // told 1 to 10.
    if (*index == 0 || *index > *count) {
        return OptionError{"--shard " + std::string(text) + ": K must be from 1 to " +
                           std::to_string(*count)};
    }
    // Both are set together once all checks have passed, which keeps 1 <= shardIndex <= shardCount
    // true at any time.
    options.shardIndex = *index;
    options.shardCount = *count;
    return std::nullopt;
}

// Handles the options whose value stands alone in text. Given twice, an option takes its last
// value, except --by, which adds up.
std::optional<OptionError> takeValue(SimOptions& options, int code, std::string_view text) {
    switch (code) {
        case kShard:
            return takeShard(options, text);
        case kAnswer: {
            auto policies = policyList(text);
            // The variant holds either the policies or the text of a refusal, which is passed on
            // as it is.
            if (const auto* error = std::get_if<std::string>(&policies)) {
                return OptionError{*error};
            }
            options.policies = std::get<std::vector<AnswerPolicy>>(std::move(policies));
            // Keeps the rule that settings.policy is policies.front(); whoever changes one must
            // change the other. front() needs a list that is not empty.
            options.settings.policy = options.policies.front();
            return std::nullopt;
        }
        case kBy: {
            const auto list = byListNamed(text);
            // A list that can be read but asks for no table is refused too, as --by would then do
            // nothing.
            if (!list || !(list->profession || list->alignment || list->devotee)) {
                return OptionError{
                    "--by must be profession, alignment, devotee or a list of them joined by "
                    "commas"};
            }
            // Joined with what earlier --by options set: "--by alignment --by profession" asks for
            // both tables, just as "alignment,profession" does.
            options.shape.by.profession = options.shape.by.profession || list->profession;
            options.shape.by.alignment = options.shape.by.alignment || list->alignment;
            options.shape.by.devotee = options.shape.by.devotee || list->devotee;
            return std::nullopt;
        }
        case kCsv:
        case kSave:
        case kPlot:
            // "--csv=" arrives here with an empty value; a value left out altogether is caught
            // earlier, as ':' in parseSimOptions.
            if (text.empty()) {
                return OptionError{longName(code) + " needs a file name"};
            }
            (code == kCsv    ? options.csv
             : code == kSave ? options.save
                             : options.plot) = std::string(text);
            return std::nullopt;
        case kGames: {
            // Each game has a seed of its own: more would play seeds again and count their
            // games twice in the intervals.
            const auto games = wholeNumber<std::uint64_t>(text, 1, kSeedCount);
            if (!games) {
                return OptionError{"--games needs a whole number from 1 to " +
                                   std::to_string(kSeedCount) + " (one game per seed)"};
            }
            options.games = *games;
            return std::nullopt;
        }
        case kSeed: {
            // The bounds are those of the type itself, so what is too large is found by from_chars
            // as an overflow and not by the comparison.
            const auto seed = wholeNumber<std::uint32_t>(text, 0, 0xffffffffU);
            if (!seed) {
                return OptionError{"--seed needs a whole number from 0 to 4294967295"};
            }
            options.seed = *seed;
            return std::nullopt;
        }
        // Of the codes takeOption sends here, kThreads alone has no case of its own. A new option
        // with a value needs its case above, or its value would be taken as a number of threads. 0
        // cannot be typed: it is the default, which stands for one per core.
        default: {
            const auto threads = wholeNumber<unsigned>(text, 1, 1024);
            if (!threads) {
                return OptionError{"--threads needs a whole number from 1 to 1024"};
            }
            options.threads = *threads;
            return std::nullopt;
        }
    }
}

// Whatever the options' order, the same refusals come first.
std::optional<OptionError> refusedTogether(const SimOptions& options,
                                           const std::string& runOption) {
    // The order of these checks decides which message is shown when several apply. Files without
    // --merge come first, and the first of them is named.
    if (!options.merge && !options.mergeFiles.empty()) {
        return OptionError{"unexpected argument " + options.mergeFiles.front() +
                           " (only --merge takes files)"};
    }
    if (options.merge && options.mergeFiles.empty()) {
        return OptionError{"--merge needs at least one file"};
    }
    // Comes before the checks on shards, pairs and timings, so that "--merge a --pairs" is told
    // about --merge and not about --answer.
    if (options.merge && !runOption.empty()) {
        return OptionError{"--merge takes the options of its files; " + runOption +
                           " cannot be given with it"};
    }
    // Makes sure that each shard has at least one game: 8 shards of 7 games would leave one with
    // nothing to play. Without --shard the count is 1 and games is at least 1, so this cannot
    // refuse.
    if (options.shardCount > options.games) {
        return OptionError{"--shard " + std::to_string(options.shardIndex) + "/" +
                           std::to_string(options.shardCount) + " makes more shards than the " +
                           std::to_string(options.games) + " games"};
    }
    // The default list holds one policy, so --pairs alone is refused as well.
    if (options.shape.allPairs && options.policies.size() < 2) {
        return OptionError{"--pairs compares the policies of --answer: it needs two or more"};
    }
    if (options.bench &&
        (options.csv || options.save || options.plot || options.json || options.recordBest > 0)) {
        return OptionError{
            "--bench prints its timings only; it takes no --csv, --save, --plot, "
            "--json or --record-best"};
    }
    return std::nullopt;
}

// A run of one shard is the whole run, and says nothing of shards.
std::optional<Shard> shardOf(const SimOptions& options) {
    // 1/1, typed or by default, counts as no shard, so both give the same description.
    if (options.shardCount < 2) {
        return std::nullopt;
    }
    // The shard carries the whole run's range, not its own part; Shard::seeds() works the part out
    // from it.
    return Shard{options.shardIndex, options.shardCount, SeedRange{options.seed, options.games}};
}
}  // namespace

// With --seed 5 --games 10001 --shard 3/7 this gives 1429 games from seed 2863; without a shard,
// 10001 games from seed 5.
SeedRange SimOptions::seeds() const {
    const std::optional<Shard> shard = shardOf(*this);
    return shard ? shard->seeds() : SeedRange{seed, games};
}

RunDescription SimOptions::description() const {
    RunDescription run;
    run.settings = settings;
    run.policies = policies;
    run.shape = shape;
    // A single range here: the shard's part if there is one, else the whole run.
    run.seeds = {seeds()};
    run.shard = shardOf(*this);
    return run;
}

// first seed and number of games come from seeds(), never straight from the seed and games fields,
// which would play the whole run in each shard. stop is handed on as a pointer, so the flag must
// outlive the run.
RunRequest SimOptions::runRequest(const std::atomic<bool>* stop) const {
    RunRequest request;
    request.settings = settings;
    request.policies = policies;
    request.shape = shape;
    const SeedRange played = seeds();
    request.games = played.games;
    request.firstSeed = played.first;
    request.threads = threads;
    request.stop = stop;
    return request;
}

namespace {
// --record-best's second value is the next word, which getopt_long leaves to it.
std::optional<OptionError> takeRecordBest(SimOptions& options, GetoptArguments& arguments) {
    // optarg is the number, whether typed as "--record-best 5" or "--record-best=5"; the folder is
    // the following word in both.
    const auto count = wholeNumber<std::size_t>(optarg, 1, kBestKept);
    if (!count) {
        return OptionError{"--record-best needs a number of games from 1 to " +
                           std::to_string(kBestKept) + ", then a folder"};
    }
    const std::vector<std::string>& words = arguments.words();
    // optind is the index of the next word getopt_long has yet to read. It equals argc when the
    // number was the last word, hence the test before indexing.
    const std::string_view folder =
        optind < arguments.argc() ? std::string_view(words[static_cast<std::size_t>(optind)]) : "";
    // A word that starts with a dash is taken for an option, so that "--record-best 5 --json" is
    // refused and does not record into a folder called --json. Such a folder can still be given as
    // "./--json".
    if (folder.empty() || folder.starts_with("-")) {
        return OptionError{"--record-best needs a folder after its number"};
    }
    options.recordBest = *count;
    options.recordFolder = std::string(folder);
    // Steps over the folder. Otherwise getopt_long would return it next as a plain word, and it
    // would land in mergeFiles.
    ++optind;
    return std::nullopt;
}

// One option getopt_long read, its value in optarg.
std::optional<OptionError> takeOption(SimOptions& options, GetoptArguments& arguments, int code) {
    switch (code) {
        // Help and version set a flag and reading goes on, so a bad option later in the line is
        // still refused.
        case kHelp:
            options.help = true;
            return std::nullopt;
        case kVersion:
            options.version = true;
            return std::nullopt;
        case kBench:
            options.bench = true;
            return std::nullopt;
        case kJson:
            options.json = true;
            return std::nullopt;
        case kMerge:
            options.merge = true;
            return std::nullopt;
        case kPairs:
            options.shape.allPairs = true;
            return std::nullopt;
        case kDebug:
            options.settings.debug = true;
            return std::nullopt;
        case kRecordBest:
            return takeRecordBest(options, arguments);
        case kProfession:
        case kAlignment:
            // A word such as -pkk is no letter after -p but a word of its own.
            if (arguments.valueAttached() && std::string_view(optarg).size() > 1) {
                return OptionError{"unknown option " + arguments.typed()};
            }
            return takeLetter(options, code, optarg);
        default:
            return takeValue(options, code, optarg);
    }
}
}  // namespace

std::variant<SimOptions, OptionError> parseSimOptions(const std::vector<std::string_view>& args) {
    GetoptArguments arguments("quorb-sim", args);
    SimOptions options;
    std::string runOption;  // the first option that says how to play, as typed
    for (;;) {
        // With "-" getopt_long never reorders the words: the files of --merge come as code 1.
        const int code = arguments.next(kShortOptions, kLongOptions.data());
        // Reached at the end of the words or at "--"; what follows "--" is fetched by rest()
        // below.
        if (code == -1) {
            break;
        }
        // Files are collected whether or not --merge has been seen, since it may come after them;
        // refusedTogether settles whether they are allowed.
        if (code == 1) {
            options.mergeFiles.emplace_back(optarg);
            continue;
        }
        // optopt holds the code of the option left without its value. For -p and -a the empty
        // letter always fails in takeLetter, so the result can be dereferenced, and the message
        // lists the letters allowed.
        if (code == ':') {
            return OptionError{optopt == kProfession || optopt == kAlignment
                                   ? *takeLetter(options, optopt, "")
                                   : OptionError{arguments.missing()}};
        }
        // Covers unknown options and also a value given to an option that takes none, such as
        // --json=yes.
        if (code == '?') {
            return OptionError{arguments.refused()};
        }
        // Keeps the first one only, for the message of refusedTogether. A long option is named in
        // full without its value, a short one as typed: "--games" but "-pk".
        if (runOption.empty() && isRunOption(code)) {
            runOption = arguments.typedLong() ? longName(code) : arguments.typed();
        }
        if (std::optional<OptionError> refused = takeOption(options, arguments, code)) {
            return *refused;
        }
    }
    // After "--" every argument is a file, whatever it looks like.
    for (std::string& file : arguments.rest()) {
        options.mergeFiles.push_back(std::move(file));
    }
    // Returned before the joint checks, so that --help is answered even beside a combination they
    // would refuse.
    if (options.help || options.version) {
        return options;
    }
    if (auto refused = refusedTogether(options, runOption)) {
        return *refused;
    }
    return options;
}

// The policy names come from policyChoices(), but the defaults and limits are plain text: they
// must be changed by hand along with SimOptions and the checks above. Lines stay under 80
// characters, which the test measures.
std::string simUsage() {
    return "Usage: quorb-sim [-p LETTER] [-a LETTER] [-D] [--games N] [--answer POLICIES]\n"
           "                 [--seed S] [--shard K/N] [--threads T] [--by KEYS] [--pairs]\n"
           "                 [--csv FILE] [--json] [--save FILE] [--plot FILE.svg]\n"
           "                 [--record-best N DIR]\n"
           "       quorb-sim --merge FILE... [--json] [--save FILE] [--plot FILE.svg]\n"
           "                 [--record-best N DIR]\n"
           "       quorb-sim --bench | --help | --version\n"
           "\n"
           "Plays many games of quorb with no terminal and reports how the god fares.\n"
           "\n"
           "  -p LETTER         the god's profession as in quorb (default: picked per game)\n"
           "  -a LETTER         the god's alignment as in quorb (default: picked per game)\n"
           "  -D                debug mode, as quorb's -D\n"
           "  --games N         games to play (default 10000)\n"
           "  --answer POLICIES " +
           policyChoices() +
           " (default patient); a\n"
           "                    list such as help,patient or all plays the same games under\n"
           "                    each and compares them with the first\n"
           "  --pairs           with several policies, compare every pair of them too\n"
           "  --seed S          game i is seeded with S + i, as QUORB_SEED (default 1)\n"
           "  --shard K/N       play the K-th of N nearly equal parts of those games (K\n"
           "                    from 1), to --save and --merge with the others\n"
           "  --threads T       threads to play on (default: one per core)\n"
           "  --by KEYS         tables by profession, alignment (the god's) or devotee (the\n"
           "                    chosen one's profession and gender), joined by commas\n"
           "  --csv FILE        one row per game into FILE (- for standard output)\n"
           "  --json            the report's figures and histograms as JSON\n"
           "  --save FILE       the run's exact tallies, for --merge\n"
           "  --plot FILE.svg   a picture: the tithes per policy, and the deepest levels\n"
           "  --merge FILE...   the report of saved runs together\n"
           "  --record-best N DIR\n"
           "                    each policy's N best games (1 to 100) as recordings into\n"
           "                    DIR, for quorb-replay\n"
           "  --bench           time a fixed set of games against the generator alone\n"
           "  --help            show this text\n"
           "  --version         show the version\n";
}

std::string simVersion() { return "quorb-sim " + std::string(programVersion()) + "\n"; }

}  // namespace quorb
