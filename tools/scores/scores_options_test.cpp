/*
 * Checks which command lines are accepted, with what result, and the exact message for those
 * refused. parsed unwraps results that should be good, while the table of refusals calls
 * parseScoresOptions directly to get at the message. Many parses run in one process, so the tests
 * also depend on getopt's global state being started afresh for each.
 */
#include "scores/scores_options.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

// ADD_FAILURE does not stop the test: a refusal is reported with its reason, and the caller goes
// on with plain defaults.
ScoresOptions parsed(const std::vector<std::string_view>& args) {
    auto result = parseScoresOptions(args);
    if (const auto* refused = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *refused;
        return {};
    }
    return std::get<ScoresOptions>(result);
}

TEST(ScoresOptions, DefaultsAndEveryOption) {
    const ScoresOptions defaults = parsed({});
    EXPECT_EQ(defaults.count, 10U);
    EXPECT_FALSE(defaults.all);
    EXPECT_FALSE(defaults.recordings);
    EXPECT_FALSE(defaults.help);
    EXPECT_FALSE(defaults.version);

    const ScoresOptions all = parsed({"-n", "25", "--all"});
    EXPECT_EQ(all.count, 25U);
    EXPECT_TRUE(all.all);
    // The largest count allowed, here joined to its letter.
    EXPECT_EQ(parsed({"-n99999"}).count, 99999U);
    EXPECT_EQ(parsed({"-n", "1", "-n", "3"}).count, 3U) << "the last -n counts";
    EXPECT_TRUE(parsed({"-h"}).help);
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"--al"}).all) << "getopt_long takes a long option's unique start";
    EXPECT_TRUE(parsed({"--long"}).recordings);
    EXPECT_TRUE(parsed({"--mine"}).mine);
    EXPECT_FALSE(defaults.mine);
    EXPECT_TRUE(parsed({"--version"}).version);
    const ScoresOptions both = parsed({"--long", "--all", "-n", "2"});
    EXPECT_TRUE(both.recordings && both.all);
    EXPECT_FALSE(both.version || both.help);
    EXPECT_TRUE(parsed({"--version", "table"}).version) << "as quorb-replay --version takes it";
    EXPECT_TRUE(parsed({"--help", "table"}).help);
}

TEST(ScoresOptions, RefusalsSayWhat) {
    // Spelled out instead of built from kMostListed, so a change of the limit shows up here.
    const std::string count = "-n needs a whole number from 1 to 99999";
    // 18446744073709551617 is 2^64 + 1, which would wrap to an acceptable 1 if a 64-bit conversion
    // ignored overflow. After "--" the "-n" is a plain argument, so it is refused as unexpected
    // and not for a missing value.
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"-n", "0"}, count},
        {{"-n", "100000"}, count},
        {{"-n", "-3"}, count},
        {{"-n", "+3"}, count},
        {{"-n", "ten"}, count},
        {{"-n", "5x"}, count},
        {{"-n", ""}, count},
        {{"-n", "18446744073709551617"}, count},
        {{"-n"}, count},
        {{"-x"}, "unknown option -x"},
        {{"--most"}, "unknown option --most"},
        {{"--most=3"}, "unknown option --most"},
        {{"--all=yes"}, "--all takes no value"},
        {{"--help=me"}, "--help takes no value"},
        {{"--long=yes"}, "--long takes no value"},
        {{"--mine=yes"}, "--mine takes no value"},
        {{"--version=1"}, "--version takes no value"},
        {{"-l"}, "unknown option -l"},
        {{"table"}, "unexpected argument table"},
        {{"--all", "--", "-n"}, "unexpected argument -n"},
    };
    for (const auto& [args, message] : cases) {
        const auto result = parseScoresOptions(args);
        const auto* refused = std::get_if<std::string>(&result);
        // Stops the test before a null pointer is read below.
        ASSERT_NE(refused, nullptr) << args.front();
        EXPECT_EQ(*refused, message) << args.front();
    }
    // Each call reads its own arguments, whatever the one before left in getopt's globals.
    EXPECT_EQ(parsed({"-n", "7"}).count, 7U);
}

TEST(ScoresOptions, UsageNamesEveryOption) {
    const std::string usage = scoresUsage();
    EXPECT_TRUE(usage.starts_with("Usage: quorb-scores [-n N] [--all] [--long] [--mine]\n"));
    for (const std::string_view option :
         {"-n N", "--all", "--long", "--mine", "--help", "--version"}) {
        // The line feed and two spaces tie the match to the option's own row; the synopsis holds
        // the same names, but not at that indent.
        EXPECT_NE(usage.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace quorb
