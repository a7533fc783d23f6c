/*
 * Turns the command line into SimOptions and holds the name lookups and texts that go with it.
 * parseSimOptions walks the arguments once and stops at the first one it refuses, with a one-line
 * reason. Rules that involve several options are checked only after the walk, so it makes no
 * difference to them in which order the options came.
 */
#include "options.h"

#include <charconv>
#include <optional>

#include "data/alignments.h"
#include "data/roles.h"

#ifndef QUORB_VERSION
// Used when the build defines no version, so that the --version line and the JSON report still
// have something to show. A build that does define it must give a string literal, quotes included.
#define QUORB_VERSION "unknown"
#endif

namespace quorb {

namespace {
// Takes the text only if all of it is a number within the bounds. from_chars stops at the first
// character that does not fit, so "12x" leaves the pointer short of the end and is refused, and a
// number too large for the type comes back as an error. It skips no blanks and takes no plus sign,
// so " 5" and "+5" fail too.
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
    // Matches "-p" and "-pk" but not "-pkx", which the parser then reports as an unknown option.
    return arg.substr(0, 2) == option && arg.size() <= 3;
}

// "all", or names joined by commas.
std::variant<std::vector<AnswerPolicy>, std::string> policyList(std::string_view text) {
    if (text == "all") {
        std::vector<AnswerPolicy> all;
        // The table's order is kept, and it matters: the first policy of the list is the one the
        // others are compared with.
        for (const NamedPolicy& named : kPolicies) {
            all.push_back(named.policy);
        }
        return all;
    }
    return policiesNamed(text);
}

// The options that say how to play; merged files bring their own.
bool isRunOption(std::string_view arg) {
    // --json and --save are not in this list, because they apply to merged tallies just as well.
    return arg == "-D" || letterOption(arg, "-p") || letterOption(arg, "-a") || arg == "--games" ||
           arg == "--seed" || arg == "--threads" || arg == "--answer" || arg == "--by" ||
           arg == "--csv" || arg == "--bench";
}
}  // namespace

const ByTables& byTables(bool profession, bool alignment) {
    for (const ByTables& tables : kByTables) {
        if (tables.profession == profession && tables.alignment == alignment) {
            return tables;
        }
    }
    // The four rows cover every pair of flags, so the loop has already returned; this line only
    // gives the function a value on its last path.
    return kByTables.front();
}

// The result points into kByTables itself, so a caller can tell which row it got by comparing
// addresses, as the parser does for "none".
const ByTables* byTablesNamed(std::string_view name) {
    for (const ByTables& tables : kByTables) {
        if (tables.name == name) {
            return &tables;
        }
    }
    return nullptr;
}

std::variant<std::vector<AnswerPolicy>, std::string> policiesNamed(std::string_view text) {
    std::vector<AnswerPolicy> policies;
    for (;;) {
        // For "help,patient" the comma is at 4, so "help" is looked up and five characters are
        // dropped, leaving "patient". There find gives npos, substr takes all that is left, and
        // the list ends. A trailing comma leaves one more, empty name to look up.
        const std::size_t comma = text.find(',');
        const auto policy = policyNamed(text.substr(0, comma));
        if (!policy) {
            return "--answer must be " + policyChoices() + ", a list of them, or all";
        }
        // Each policy may stand in the list once, as a second one would play the same games again.
        // The list is short enough to search from the start each time.
        for (const AnswerPolicy earlier : policies) {
            if (earlier == *policy) {
                return "--answer names " + std::string(policyName(*policy)) + " twice";
            }
        }
        policies.push_back(*policy);
        if (comma == std::string_view::npos) {
            return policies;
        }
        text.remove_prefix(comma + 1);
    }
}

bool RunDescription::sameOptions(const RunDescription& other) const {
    return settings.role == other.settings.role && settings.alignment == other.settings.alignment &&
           settings.debug == other.settings.debug && policies == other.policies &&
           byProfession == other.byProfession && byAlignment == other.byAlignment;
}

RunDescription SimOptions::description() const {
    RunDescription run;
    run.settings = settings;
    run.policies = policies;
    run.byProfession = byProfession;
    run.byAlignment = byAlignment;
    // A run covers one unbroken stretch of seeds: seed 1 with 10000 games stands for the seeds 1
    // to 10000.
    run.seeds = {SeedRange{seed, games}};
    return run;
}

std::variant<SimOptions, OptionError> parseSimOptions(const std::vector<std::string_view>& args) {
    SimOptions options;
    // The first option that says how to play, kept as typed so that the refusal under --merge can
    // name it.
    std::string_view runOption;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next argument as the value and moves i past it, so the loop never reads a
        // value as an option. The value may itself begin with a dash, which is what lets "--csv -"
        // work. At the end of the arguments there is none, and i stays put.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (runOption.empty() && isRunOption(arg)) {
            runOption = arg;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--bench") {
            options.bench = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--merge") {
            options.merge = true;
        } else if (arg == "-D") {
            options.settings.debug = true;
        } else if (letterOption(arg, "-p") || letterOption(arg, "-a")) {
            // letterOption has matched two characters, so arg[1] exists and is either p or a.
            const bool role = arg[1] == 'p';
            // "-pk" carries its letter in the third character; for "-p k" it comes from the next
            // argument, which is then used up.
            const std::optional<std::string_view> letter =
                arg.size() == 3 ? std::optional(arg.substr(2)) : value();
            const std::string_view letters = role ? roleLetters : alignmentLetters;
            // The order of the tests matters: the letter must be there and be one character long
            // before front may be called on it.
            if (!letter || letter->size() != 1 || letters.find(letter->front()) == letters.npos) {
                return OptionError{std::string(arg.substr(0, 2)) + " needs one of the letters " +
                                   std::string(letters)};
            }
            (role ? options.settings.role : options.settings.alignment) = letter->front();
        } else if (arg == "--games" || arg == "--seed" || arg == "--threads" || arg == "--answer" ||
                   arg == "--by" || arg == "--csv" || arg == "--save") {
            const std::optional<std::string_view> text = value();
            if (!text) {
                return OptionError{std::string(arg) + " needs a value"};
            }
            if (arg == "--answer") {
                auto policies = policyList(*text);
                if (const auto* error = std::get_if<std::string>(&policies)) {
                    return OptionError{*error};
                }
                options.policies = std::get<std::vector<AnswerPolicy>>(std::move(policies));
                // Keeps the rule that settings.policy is the first of the policies. Both ways of
                // reading the list give at least one, so front has something to return.
                options.settings.policy = options.policies.front();
            } else if (arg == "--by") {
                // Both tables may be named in either order.
                const ByTables* tables =
                    byTablesNamed(*text == "alignment,profession" ? kByTables.back().name : *text);
                // "none" is a name in the table, but as a value of --by it is refused, like a name
                // that is not there.
                if (tables == nullptr || tables == &kByTables.front()) {
                    return OptionError{
                        "--by must be profession, alignment or both joined by a "
                        "comma"};
                }
                // Tables add up over repeated options, so "--by profession --by alignment" asks
                // for the same as both joined by a comma.
                options.byProfession = options.byProfession || tables->profession;
                options.byAlignment = options.byAlignment || tables->alignment;
            } else if (arg == "--csv" || arg == "--save") {
                if (text->empty()) {
                    return OptionError{std::string(arg) + " needs a file name"};
                }
                (arg == "--csv" ? options.csv : options.save) = std::string(*text);
            } else if (arg == "--games") {
                const auto games = wholeNumber<std::uint64_t>(*text, 1, 1'000'000'000'000ULL);
                if (!games) {
                    return OptionError{"--games needs a whole number from 1"};
                }
                options.games = *games;
            } else if (arg == "--seed") {
                // The bounds are those of the type itself, so 4294967296 already fails inside
                // from_chars.
                const auto seed = wholeNumber<std::uint32_t>(*text, 0, 0xffffffffU);
                if (!seed) {
                    return OptionError{"--seed needs a whole number from 0 to 4294967295"};
                }
                options.seed = *seed;
            } else {
                // Only --threads is left of the options that take a value. A 0 is refused here,
                // though inside the options it stands for one thread per core.
                const auto threads = wholeNumber<unsigned>(*text, 1, 1024);
                if (!threads) {
                    return OptionError{"--threads needs a whole number from 1 to 1024"};
                }
                options.threads = *threads;
            }
        } else if (arg.empty() || arg.front() != '-') {
            // Words without a dash are gathered even if --merge has not been seen yet, as it may
            // still follow. The empty test guards front. A lone "-" is not taken as a file and
            // ends as an unknown option.
            options.mergeFiles.emplace_back(arg);
        } else {
            return OptionError{"unknown option " + std::string(arg)};
        }
    }
    // Help and version win over the rules below, so "--merge --help" shows the help despite having
    // no files. An argument refused in the loop still comes first.
    if (options.help || options.version) {
        return options;
    }
    if (!options.merge && !options.mergeFiles.empty()) {
        return OptionError{"unexpected argument " + options.mergeFiles.front() +
                           " (only --merge takes files)"};
    }
    if (options.merge && options.mergeFiles.empty()) {
        return OptionError{"--merge needs at least one file"};
    }
    if (options.merge && !runOption.empty()) {
        return OptionError{"--merge takes the options of its files; " + std::string(runOption) +
                           " cannot be given with it"};
    }
    // --bench together with --merge needs no test here, since it counts as a run option and was
    // refused just above.
    if (options.bench && (options.csv || options.save || options.json)) {
        return OptionError{"--bench prints its timings only; it takes no --csv, --save or --json"};
    }
    return options;
}

std::string simUsage() {
    // The policy names come from policyChoices, so this text lists the same choices as the error
    // for --answer. That string also makes the + signs work, as two literals cannot be added to
    // each other.
    return "Usage: quorb-sim [-p LETTER] [-a LETTER] [-D] [--games N] [--answer POLICIES]\n"
           "                 [--seed S] [--threads T] [--by KEYS] [--csv FILE] [--json]\n"
           "                 [--save FILE]\n"
           "       quorb-sim --merge FILE... [--json] [--save FILE]\n"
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
           "  --seed S          game i is seeded with S + i, as QUORB_SEED (default 1)\n"
           "  --threads T       threads to play on (default: one per core)\n"
           "  --by KEYS         a table by profession, alignment or profession,alignment\n"
           "  --csv FILE        one row per game into FILE (- for standard output)\n"
           "  --json            the report's figures and histograms as JSON\n"
           "  --save FILE       the run's exact tallies, for --merge\n"
           "  --merge FILE...   the report of saved runs together\n"
           "  --bench           time a fixed set of games against the generator alone\n"
           "  --help            show this text\n"
           "  --version         show the version\n";
}

// The view is of a string literal, which lasts as long as the program, so callers may keep it.
std::string_view versionNumber() { return QUORB_VERSION; }

std::string simVersion() { return "quorb-sim " + std::string(versionNumber()) + "\n"; }

}  // namespace quorb
