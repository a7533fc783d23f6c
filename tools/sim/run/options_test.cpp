/*
 * Checks parseSimOptions from the outside: argument lists go in, and either the fields they set or
 * the exact refusal message is compared. parsed() serves the tests that expect success, while
 * tables of cases cover the refusals and the GNU spellings. Further tests follow the options into
 * description(), seeds() and runRequest() to pin down how shards divide the seeds. One test makes
 * several calls in a row on purpose, as getopt's state lives in globals shared by all of them. The
 * messages are compared word for word, so rewording one in the parser means changing it here.
 */
#include "sim/run/options.h"

#include <gtest/gtest.h>

#include <functional>

#include "storage/version.h"

namespace quorb {
namespace {

// Expects the arguments to be accepted. A refusal is recorded as a failure with its message, and
// default options are returned, so the calling test runs on and may report further mismatches that
// stem from the first.
SimOptions parsed(const std::vector<std::string_view>& args) {
    auto result = parseSimOptions(args);
    if (const auto* error = std::get_if<OptionError>(&result)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<SimOptions>(result);
}

TEST(SimOptions, DefaultsAndEveryOption) {
    const SimOptions defaults = parsed({});
    EXPECT_EQ(defaults.games, 10000U);
    EXPECT_EQ(defaults.seed, 1U);
    EXPECT_EQ(defaults.threads, 0U);
    EXPECT_EQ(defaults.settings.policy, AnswerPolicy::patient);
    // '\0' stands for no letter given, which the usage text describes as picked per game.
    EXPECT_EQ(defaults.settings.role, '\0');

    // Mixes the attached form (-pk) with the detached one (-a c), and uses the largest seed a
    // 32-bit number holds, which must come through whole.
    const SimOptions all = parsed({"-pk", "-a", "c", "-D", "--games", "42", "--answer", "smite",
                                   "--seed", "4294967295", "--threads", "3"});
    EXPECT_EQ(all.settings.role, 'k');
    EXPECT_EQ(all.settings.alignment, 'c');
    EXPECT_TRUE(all.settings.debug);
    EXPECT_EQ(all.games, 42U);
    EXPECT_EQ(all.settings.policy, AnswerPolicy::smite);
    EXPECT_EQ(all.seed, 4294967295U);
    EXPECT_EQ(all.threads, 3U);

    // The letters are case-sensitive: R is a profession of its own beside r, which is not in the
    // list.
    EXPECT_EQ(parsed({"-p", "R", "-al"}).settings.role, 'R');
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"--bench"}).bench);
    EXPECT_TRUE(parsed({"--version"}).version);
}

TEST(SimOptions, PoliciesTablesAndOutputs) {
    const SimOptions list = parsed({"--answer", "ignore,help,random"});
    // The policies keep the order typed, which matters because the first is the one the rest are
    // measured against.
    EXPECT_EQ(list.policies,
              (std::vector{AnswerPolicy::ignore, AnswerPolicy::help, AnswerPolicy::random}));
    EXPECT_EQ(list.settings.policy, AnswerPolicy::ignore) << "the first is the one compared with";
    // Fails when a policy is added to or removed from kPolicies, a reminder that the usage and the
    // messages name them too.
    EXPECT_EQ(parsed({"--answer", "all"}).policies.size(), 5U);
    EXPECT_EQ(parsed({}).policies, std::vector{AnswerPolicy::patient});
    EXPECT_FALSE(list.shape.allPairs) << "each against the first unless asked";
    // --pairs comes before the list it depends on. This passes because the check for two policies
    // waits until all options are read.
    const SimOptions pairs = parsed({"--pairs", "--answer", "help,patient"});
    EXPECT_TRUE(pairs.shape.allPairs) << "in either order";
    EXPECT_TRUE(pairs.description().shape.allPairs);
    EXPECT_FALSE(list.description().shape.allPairs);

    const SimOptions profession = parsed({"--by", "profession"});
    EXPECT_TRUE(profession.shape.by.profession);
    EXPECT_FALSE(profession.shape.by.alignment);
    // A second --by adds to the first and does not replace it, unlike a second --answer.
    const SimOptions both = parsed({"--by", "alignment", "--by", "profession"});
    EXPECT_TRUE(both.shape.by.profession && both.shape.by.alignment);
    EXPECT_TRUE(parsed({"--by", "alignment,profession"}).shape.by.profession);
    const SimOptions devotee = parsed({"--by", "devotee"});
    // Also checks the tables not asked for, so that a flag set by mistake would show.
    EXPECT_TRUE(devotee.shape.by.devotee && !devotee.shape.by.profession &&
                !devotee.shape.by.alignment);
    const SimOptions all = parsed({"--by", "devotee,alignment", "--by", "profession"});
    EXPECT_TRUE(all.shape.by.devotee && all.shape.by.profession && all.shape.by.alignment);
    // The name has a fixed order, whatever the order typed: here devotee came first on the command
    // line and is last in the name.
    EXPECT_EQ(all.description().byName(), "profession,alignment,devotee") << "as files name it";
    EXPECT_EQ(parsed({"--by", "profession"}).description().byName(), "profession");
    EXPECT_EQ(devotee.description().byName(), "devotee");

    // The "-" is stored as it stands; parsing gives it no meaning of its own.
    const SimOptions outputs = parsed({"--csv", "-", "--save", "run.tally", "--json"});
    EXPECT_EQ(outputs.csv, "-");
    EXPECT_EQ(outputs.save, "run.tally");
    EXPECT_TRUE(outputs.json);

    // An option between two files neither ends the list nor changes its order, since getopt_long
    // is told to return plain words in their places.
    const SimOptions merge = parsed({"--merge", "a.tally", "--json", "b.tally", "--save", "c"});
    EXPECT_TRUE(merge.merge);
    EXPECT_EQ(merge.mergeFiles, (std::vector<std::string>{"a.tally", "b.tally"}));
    EXPECT_EQ(merge.save, "c");

    // Its folder is its own second value, never a file to merge.
    const SimOptions best = parsed({"--merge", "a.tally", "--record-best", "100", "b.tally", "c"});
    EXPECT_EQ(best.recordBest, 100U);
    EXPECT_EQ(best.recordFolder, "b.tally");
    EXPECT_EQ(best.mergeFiles, (std::vector<std::string>{"a.tally", "c"}));
    EXPECT_EQ(parsed({}).recordBest, 0U) << "none unless asked";
    // With the number joined by "=", the folder is still the next word, and --games after it is
    // still read as an option: optind moved by exactly one.
    const SimOptions joined = parsed({"--record-best=1", "best", "--games", "5"});
    EXPECT_EQ(joined.recordBest, 1U);
    EXPECT_EQ(joined.recordFolder, "best");
    EXPECT_EQ(joined.games, 5U);

    // Without --shard the description holds one range, from the seed and as long as the number of
    // games.
    const RunDescription run = parsed({"--seed", "7", "--games", "30", "-pk"}).description();
    EXPECT_EQ(run.seeds, (std::vector{SeedRange{7, 30}}));
    EXPECT_EQ(run.settings.role, 'k');
}

// The limit is written out, 2^32, rather than built from kSeedCount, so a change of that constant
// shows up here.
constexpr const char* kGamesRange =
    "--games needs a whole number from 1 to 4294967296 (one game per seed)";

// Shared by the seven cases whose text cannot be read as K/N. Those with a readable but impossible
// K or N have messages of their own.
constexpr const char* kShardForm =
    "--shard needs K/N, the K-th of N parts of the seeds, such as 3/10";

TEST(SimOptions, BadOptionsAndValuesAreRefusedWithAReason) {
    // Each case pairs the arguments with the whole message expected. Neighbouring cases often
    // differ in one detail that leads to another check: "--csv" with an empty value reaches the
    // parser's own test, while "--save" with none is stopped as a missing value; "-aL" is a wrong
    // letter, while "-pkk" is an unknown word. "1/10001" leans on the default of 10000 games, so
    // it must change with that default. "--merge a --shard 1/2" is a valid shard in itself, which
    // shows that it is --merge that refuses it.
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"--games", "0"}, kGamesRange},
        {{"--games", "ten"}, kGamesRange},
        {{"--games", "-5"}, kGamesRange},
        // More games than seeds would play seeds again.
        {{"--games", "4294967297"}, kGamesRange},
        {{"--games", "1000000000001"}, kGamesRange},
        {{"--games"}, "--games needs a value"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "1x"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--threads", "0"}, "--threads needs a whole number from 1 to 1024"},
        {{"--answer", "pray"},
         "--answer must be help, ignore, smite, random or patient, a list of them, or all"},
        {{"--answer", "help,"},
         "--answer must be help, ignore, smite, random or patient, a list of them, or all"},
        {{"--answer", "help,all"},
         "--answer must be help, ignore, smite, random or patient, a list of them, or all"},
        {{"--answer", "help,patient,help"}, "--answer names help twice"},
        {{"--by", "race"},
         "--by must be profession, alignment, devotee or a list of them joined by commas"},
        {{"--by", "devotee,devotee"},
         "--by must be profession, alignment, devotee or a list of them joined by commas"},
        {{"--by", "none"},
         "--by must be profession, alignment, devotee or a list of them joined by commas"},
        {{"--by", "profession,"},
         "--by must be profession, alignment, devotee or a list of them joined by commas"},
        {{"--by"}, "--by needs a value"},
        {{"--csv", ""}, "--csv needs a file name"},
        {{"--save"}, "--save needs a value"},
        {{"results.tally"}, "unexpected argument results.tally (only --merge takes files)"},
        {{"--merge"}, "--merge needs at least one file"},
        {{"--merge", "a", "--games", "5"},
         "--merge takes the options of its files; --games cannot be given with it"},
        {{"-pk", "--merge", "a"},
         "--merge takes the options of its files; -pk cannot be given with it"},
        {{"--bench", "--csv", "x"},
         "--bench prints its timings only; it takes no --csv, --save, --plot, --json or "
         "--record-best"},
        {{"--bench", "--record-best", "3", "best"},
         "--bench prints its timings only; it takes no --csv, --save, --plot, --json or "
         "--record-best"},
        {{"--record-best", "0", "best"},
         "--record-best needs a number of games from 1 to 100, then a folder"},
        {{"--record-best", "101", "best"},
         "--record-best needs a number of games from 1 to 100, then a folder"},
        {{"--record-best", "best"},
         "--record-best needs a number of games from 1 to 100, then a folder"},
        {{"--record-best", "5"}, "--record-best needs a folder after its number"},
        {{"--record-best", "5", "--json"}, "--record-best needs a folder after its number"},
        {{"--record-best", "5", ""}, "--record-best needs a folder after its number"},
        {{"--record-best"}, "--record-best needs a value"},
        {{"-p", "x"}, "-p needs one of the letters abchkmprRstvw"},
        {{"-a"}, "-a needs one of the letters lnc"},
        {{"-aL"}, "-a needs one of the letters lnc"},
        // With one policy there is no pair to compare.
        {{"--pairs"}, "--pairs compares the policies of --answer: it needs two or more"},
        {{"--answer", "help", "--pairs"},
         "--pairs compares the policies of --answer: it needs two or more"},
        {{"--pairs=yes", "--answer", "all"}, "--pairs takes no value"},
        {{"--merge", "a", "--pairs"},
         "--merge takes the options of its files; --pairs cannot be given with it"},
        {{"--fast"}, "unknown option --fast"},
        {{"-pkk"}, "unknown option -pkk"},
        {{"--shard", "3"}, kShardForm},
        {{"--shard", "3/"}, kShardForm},
        {{"--shard", "/10"}, kShardForm},
        {{"--shard", "3/10/2"}, kShardForm},
        {{"--shard", "-3/10"}, kShardForm},
        {{"--shard", "3/x"}, kShardForm},
        {{"--shard", "3/4294967297"}, kShardForm},
        {{"--shard"}, "--shard needs a value"},
        {{"--shard", "1/0"}, "--shard 1/0: there must be at least one shard"},
        {{"--shard", "0/10"}, "--shard 0/10: K must be from 1 to 10"},
        {{"--shard", "11/10"}, "--shard 11/10: K must be from 1 to 10"},
        {{"--shard", "1/10001"}, "--shard 1/10001 makes more shards than the 10000 games"},
        {{"--shard", "2/8", "--games", "7"}, "--shard 2/8 makes more shards than the 7 games"},
        {{"--merge", "a", "--shard", "1/2"},
         "--merge takes the options of its files; --shard cannot be given with it"},
    };
    for (const auto& [args, message] : cases) {
        const auto result = parseSimOptions(args);
        // Fatal, because std::get on the next line would throw if the arguments had been accepted.
        // The message streamed here tells which case it was.
        ASSERT_TRUE(std::holds_alternative<OptionError>(result)) << message;
        EXPECT_EQ(std::get<OptionError>(result).message, message);
    }
}

TEST(SimOptions, AShardPlaysItsPartOfTheSeedsTheFirstPartsOneGameLonger) {
    // 10001 games in 7 parts: 1429 each for the first 10001 mod 7 = 5, then 1428.
    std::vector<SeedRange> parts;
    // Goes through all seven shards of one run and collects their ranges, so that they can be
    // compared as a whole after the loop.
    for (int k = 1; k <= 7; ++k) {
        const std::string shard = std::to_string(k) + "/7";
        const SimOptions options = parsed({"--games", "10001", "--seed", "5", "--shard", shard});
        const RunDescription run = options.description();
        // Must stop the test on failure: front() on an empty list is undefined, and so is reading
        // run.shard below when it is empty.
        ASSERT_EQ(run.seeds.size(), 1U);
        parts.push_back(run.seeds.front());
        ASSERT_TRUE(run.shard.has_value());
        EXPECT_EQ(run.shard->name(), shard);
        // The shard remembers the range of the whole run, the same for each part, beside the
        // part's own seeds.
        EXPECT_EQ(run.shard->whole, (SeedRange{5, 10001}));
        const RunRequest request = options.runRequest();
        // The request that is played and the description that is reported must name the same
        // games.
        EXPECT_EQ(request.firstSeed, parts.back().first);
        EXPECT_EQ(request.games, parts.back().games);
    }
    // Each range starts where the one before it ends: 5 + 1429 = 1434, and 7150 + 1428 = 8578. No
    // seed is left out or played twice.
    EXPECT_EQ(parts, (std::vector<SeedRange>{{5, 1429},
                                             {1434, 1429},
                                             {2863, 1429},
                                             {4292, 1429},
                                             {5721, 1429},
                                             {7150, 1428},
                                             {8578, 1428}}));
    // 8578 + 1428 = 10006, which is also 5 + 10001.
    EXPECT_EQ(parts.back().first + parts.back().games, 5U + 10001U) << "the last ends the run";

    // One shard is the whole run, and names none; the parts go round past 2^32 - 1.
    const RunDescription whole = parsed({"--games", "30", "--shard", "1/1"}).description();
    // The first seed is 1, the default, as --seed is not given.
    EXPECT_EQ(whole.seeds, (std::vector{SeedRange{1, 30}}));
    EXPECT_FALSE(whole.shard.has_value());
    // Two parts of 10 games each. The second would start at 4294967290 + 10 = 4294967300, which is
    // past the last seed, and so goes round to 4294967300 - 4294967296 = 4.
    EXPECT_EQ(parsed({"--seed", "4294967290", "--games", "20", "--shard", "2/2"}).seeds(),
              (SeedRange{4, 10}));
    // As many shards as games is the limit that is still accepted: one game each, the third with
    // seed 3.
    EXPECT_EQ(parsed({"--games", "3", "--shard", "3/3"}).seeds(), (SeedRange{3, 1}));
    // 4 games in 3 parts are 2, 1 and 1, so the second part starts at 1 + 2 = 3 and has one game.
    // --games comes after --shard, whose limit is therefore checked against 4 and not against the
    // default.
    EXPECT_EQ(parsed({"--shard=2/3", "--games=4"}).seeds(), (SeedRange{3, 1}))
        << "in either order, and in the GNU form";
}

TEST(SimOptions, TakesTheGnuFormsToo) {
    // Each case: the arguments, and a check of what they set.
    const std::pair<std::vector<std::string_view>, std::function<bool(const SimOptions&)>> cases[] =
        {
            {{"--games=100000"}, [](const SimOptions& o) { return o.games == 100000U; }},
            {{"--answer=all"}, [](const SimOptions& o) { return o.policies.size() == 5U; }},
            {{"--answer=smite,help"},
             [](const SimOptions& o) {
                 return o.policies == std::vector{AnswerPolicy::smite, AnswerPolicy::help};
             }},
            {{"--seed=0", "--threads=2"},
             [](const SimOptions& o) { return o.seed == 0U && o.threads == 2U; }},
            {{"--by=alignment,profession"},
             [](const SimOptions& o) { return o.shape.by.profession && o.shape.by.alignment; }},
            {{"--csv=-", "--save=run.tally"},
             [](const SimOptions& o) { return o.csv == "-" && o.save == "run.tally"; }},
            {{"-pk"}, [](const SimOptions& o) { return o.settings.role == 'k'; }},
            {{"-p", "k"}, [](const SimOptions& o) { return o.settings.role == 'k'; }},
            {{"-Dpk", "-a", "l"},
             [](const SimOptions& o) {
                 return o.settings.debug && o.settings.role == 'k' && o.settings.alignment == 'l';
             }},
            {{"--gam", "7"}, [](const SimOptions& o) { return o.games == 7U; }},
            {{"--merge", "--", "-a.tally", "--json"},
             [](const SimOptions& o) {
                 return o.merge && !o.json && o.settings.alignment == '\0' &&
                        o.mergeFiles == std::vector<std::string>{"-a.tally", "--json"};
             }},
            {{"--games", "5", "--"}, [](const SimOptions& o) { return o.games == 5U; }},
        };
    for (const auto& [args, holds] : cases) {
        std::string joined;
        // The arguments are put back into one line, so that a failure shows which command line it
        // came from.
        for (const std::string_view arg : args) {
            joined += std::string(arg) + " ";
        }
        const auto result = parseSimOptions(args);
        // The text after << is evaluated when the assertion fails, and then the variant does hold
        // an OptionError; on success that std::get, which would throw, is not run.
        ASSERT_TRUE(std::holds_alternative<SimOptions>(result))
            << joined << ": " << std::get<OptionError>(result).message;
        EXPECT_TRUE(holds(std::get<SimOptions>(result))) << joined;
    }

    // The same spellings where they must fail. "--s" could be --seed, --save or --shard, and is
    // reported as unknown. "-Dx" and "-Dpkk" are named as whole words, not by the letter that
    // failed, whereas "--fast=1" is named without its value. "--games" after "--" is a file, and
    // files need --merge.
    const std::pair<std::vector<std::string_view>, std::string> refused[] = {
        {{"--games="}, kGamesRange},
        {{"--csv="}, "--csv needs a file name"},
        {{"--json=yes"}, "--json takes no value"},
        {{"--s", "1"}, "unknown option --s"},
        {{"-Dx"}, "unknown option -Dx"},
        {{"-Dpkk"}, "unknown option -Dpkk"},
        {{"--fast=1"}, "unknown option --fast"},
        {{"--", "--games"}, "unexpected argument --games (only --merge takes files)"},
        {{"-D", "--merge", "a"},
         "--merge takes the options of its files; -D cannot be given with it"},
        {{"--merge", "a", "--answer=help"},
         "--merge takes the options of its files; --answer cannot be given with it"},
    };
    for (const auto& [args, message] : refused) {
        const auto result = parseSimOptions(args);
        ASSERT_TRUE(std::holds_alternative<OptionError>(result)) << message;
        EXPECT_EQ(std::get<OptionError>(result).message, message);
    }
}

TEST(SimOptions, EachCallReadsItsOwnArgumentsFromTheFirst) {
    // A refusal inside a word of letters leaves getopt_long part way through it, and one
    // that stops early leaves it further on than the next call's arguments reach.
    EXPECT_TRUE(std::holds_alternative<OptionError>(parseSimOptions({"-xpk"})));
    EXPECT_EQ(parsed({"-al"}).settings.role, '\0');
    // Stops at the value of --games, five words in, with "-pk" unread. The next call has a single
    // word, which would be missed if reading went on from the old place.
    EXPECT_TRUE(std::holds_alternative<OptionError>(
        parseSimOptions({"-D", "-D", "-D", "--games", "0", "-pk"})));
    const SimOptions again = parsed({"-pk"});
    EXPECT_EQ(again.settings.role, 'k');
    // The three -D of the refused call leave no trace: each call fills a SimOptions of its own.
    EXPECT_FALSE(again.settings.debug);
}

TEST(SimOptions, TheUsageNamesEveryOption) {
    const std::string usage = simUsage();
    // The names are looked for together with their placeholders, so a change from N to another
    // word in the usage has to be made here too.
    for (const char* option :
         {"-p LETTER", "-a LETTER", "-D", "--games N", "--answer POLICIES", "--seed S",
          "--shard K/N", "--threads T", "--by KEYS", "--csv FILE", "--json", "--save FILE",
          "--merge FILE...", "--record-best N DIR", "--pairs", "--bench", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.back(), '\n');
    std::size_t start = 0;
    // Walks through the text line by line. It relies on the final line feed checked above: after
    // it, start equals usage.size() and the loop ends.
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        // end - start leaves out the line feed, so a line may have 79 characters at the most.
        EXPECT_LT(end - start, 80U) << usage.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(simVersion(), "quorb-sim " + std::string(programVersion()) + "\n");
    // Guards the build setup rather than the parser: the line above would pass with any version
    // text, as it compares programVersion() with itself.
    EXPECT_NE(programVersion(), "unknown") << "the build gives the version";
}

}  // namespace
}  // namespace quorb
