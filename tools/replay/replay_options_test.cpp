/*
 * Checks the parser from outside, through parseReplayOptions, replayUsageLines and replayHelp.
 * Good command lines are compared as whole ReplayOptions values, and bad ones by the exact text of
 * their refusal, so a change of wording has to be made here as well. Most tests walk a table of
 * cases, where a new rule usually needs just one more row.
 */
#include "replay/replay_options.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace quorb {
namespace {

// A refusal is recorded as a failure without stopping the test, and default options are returned,
// so the remaining cases of a table still run.
ReplayOptions parsed(const std::vector<std::string_view>& args) {
    auto result = parseReplayOptions(args);
    if (const auto* problem = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << "refused: " << *problem;
        return {};
    }
    return std::get<ReplayOptions>(result);
}

using Kind = GameChoice::Kind;
using Mode = ReplayOptions::Mode;

// The rows fill ReplayOptions by position: mode, help, version, all, castFile, game, checked. The
// last member, mine, is left out and stays false. A member added before checked would shift the
// values, so a new one is best put at the end.
TEST(ReplayOptions, TellsFilesRanksAndTheNewestApart) {
    struct Case {
        std::vector<std::string_view> args;
        ReplayOptions options;
    };
    // Some rows rest on getopt's own habits: "2 --all" has an option after the game, "--" turns
    // the --all behind it into a file name, and --ht is enough for --html because --help already
    // differs at its second letter. The --check rows leave game at its default, and the help and
    // version rows leave it so even when words follow.
    const Case cases[] = {
        {{"game.quorb"}, {Mode::play, false, false, false, "", {Kind::file, "game.quorb", 0}, {}}},
        {{"3"}, {Mode::play, false, false, false, "", {Kind::rank, "", 3}, {}}},
        {{"007"}, {Mode::play, false, false, false, "", {Kind::rank, "", 7}, {}}},
        {{"./3"}, {Mode::play, false, false, false, "", {Kind::file, "./3", 0}, {}}},
        {{"last"}, {Mode::play, false, false, false, "", {Kind::last, "", 0}, {}}},
        {{"--all", "2"}, {Mode::play, false, false, true, "", {Kind::rank, "", 2}, {}}},
        {{"2", "--all"}, {Mode::play, false, false, true, "", {Kind::rank, "", 2}, {}}},
        {{"--", "--all"}, {Mode::play, false, false, false, "", {Kind::file, "--all", 0}, {}}},
        {{"--cast", "out.cast", "last"},
         {Mode::cast, false, false, false, "out.cast", {Kind::last, "", 0}, {}}},
        {{"--cast=o", "--all", "1"},
         {Mode::cast, false, false, true, "o", {Kind::rank, "", 1}, {}}},
        {{"--check", "a", "./3", "3", "last"},
         {Mode::check,
          false,
          false,
          false,
          "",
          {},
          {{Kind::file, "a", 0},
           {Kind::file, "./3", 0},
           {Kind::rank, "", 3},
           {Kind::last, "", 0}}}},
        {{"--check", "--all", "a", "2"},
         {Mode::check, false, false, true, "", {}, {{Kind::file, "a", 0}, {Kind::rank, "", 2}}}},
        {{"--html", "game.html", "last"},
         {Mode::html, false, false, false, "game.html", {Kind::last, "", 0}, {}}},
        {{"2", "--html=p", "--all"},
         {Mode::html, false, false, true, "p", {Kind::rank, "", 2}, {}}},
        {{"--ht", "p", "g.quorb"},
         {Mode::html, false, false, false, "p", {Kind::file, "g.quorb", 0}, {}}},
        {{"--html", "a", "--html", "b", "3"},
         {Mode::html, false, false, false, "b", {Kind::rank, "", 3}, {}}},
        {{"-h"}, {Mode::play, true, false, false, "", {}, {}}},
        {{"--help", "a", "b"}, {Mode::play, true, false, false, "", {}, {}}},
        {{"--version"}, {Mode::play, false, true, false, "", {}, {}}},
    };
    for (const Case& c : cases) {
        const ReplayOptions options = parsed(c.args);
        // The defaulted == compares all the members, so a flag set by mistake fails as surely as
        // one that is missing. The message shows the first word of the command line.
        EXPECT_EQ(options, c.options) << c.args.front();
    }
}

// A lone dash is special only as the value of --cast or --html. The parser stores it like another
// name, and castToStdout tells the difference from mode and castFile together.
TEST(ReplayOptions, ADashCastsToStandardOutputAndAFileNamedDashIsDotSlashDash) {
    struct Case {
        std::vector<std::string_view> args;
        std::string castFile;
        bool toStdout;
    };
    // In "--cast -- game.quorb" the option takes the next word whatever it is, so the file is
    // called -- and does not end the options. The last row has no output option: castFile is empty
    // and the mode is play.
    const Case cases[] = {
        {{"--cast", "-", "game.quorb"}, "-", true},
        {{"--cast=-", "--all", "1"}, "-", true},
        {{"last", "--cast", "-"}, "-", true},
        {{"--cast", "./-", "game.quorb"}, "./-", false},
        {{"--cast", "--", "game.quorb"}, "--", false},
        {{"--cast", "out.cast", "game.quorb"}, "out.cast", false},
        {{"--html", "-", "game.quorb"}, "-", true},
        {{"--html=-", "last"}, "-", true},
        {{"--html", "./-", "game.quorb"}, "./-", false},
        {{"game.quorb"}, "", false},
    };
    for (const Case& c : cases) {
        const ReplayOptions options = parsed(c.args);
        EXPECT_EQ(options.castFile, c.castFile) << c.args.back();
        EXPECT_EQ(options.castToStdout(), c.toStdout) << c.args.back();
    }
    // Here the dash is a game to check, a file named -, so castFile stays empty and the mode is
    // check.
    EXPECT_FALSE(parsed({"--check", "-"}).castToStdout());
    EXPECT_NE(replayHelp().find("- is standard output (a file named -: ./-)"), std::string::npos);
}

// Three orders of the words must give the same rank 3 with mine set, and --all may stand beside
// --mine.
TEST(ReplayOptions, MineGoesWithARankOfThePlayersOwnTable) {
    // The first list names its type because the loop cannot deduce one from nested braces alone;
    // the other two then convert to it.
    for (const std::vector<std::string_view>& args : {std::vector<std::string_view>{"--mine", "3"},
                                                      {"3", "--mine"},
                                                      {"--all", "--mine", "3"}}) {
        auto result = parseReplayOptions(args);
        const auto* options = std::get_if<ReplayOptions>(&result);
        // This has to be an ASSERT, as the next lines follow the pointer. The refusal in the
        // message is read only when the check fails, and then the variant does hold the string.
        ASSERT_NE(options, nullptr) << std::get<std::string>(result);
        EXPECT_TRUE(options->mine);
        EXPECT_EQ(options->game, (GameChoice{GameChoice::Kind::rank, {}, 3}));
    }
    // With --check, the one rank 2 is enough for --mine, though a.quorb is a file.
    auto checked = parseReplayOptions({"--check", "--mine", "a.quorb", "2"});
    ASSERT_TRUE(std::holds_alternative<ReplayOptions>(checked));
    EXPECT_TRUE(std::get<ReplayOptions>(checked).mine);
    auto plain = parseReplayOptions({"3"});
    EXPECT_FALSE(std::get<ReplayOptions>(plain).mine);
}

// Each row expects one exact line. Several pairs differ only in the order of the options, to show
// that a clash is found whichever comes first.
TEST(ReplayOptions, RefusesBadCommandLinesWithOneLine) {
    struct Case {
        std::vector<std::string_view> args;
        std::string problem;
    };
    // The long row of nines has 23 digits, more than a 64-bit size_t can hold (20 digits at most),
    // so it is refused like 0. In "--cast o" the o is the output, which leaves no word for the
    // game. The refusals of -x, --fast and --all=1 come from GetoptArguments, not from the
    // parser's own messages.
    const Case cases[] = {
        {{}, "which game? Give a recording, a rank N or last"},
        {{"a", "b"}, "one game at a time: unexpected b"},
        {{"0"}, "a rank counts from 1 (a file of that name is ./0)"},
        {{"99999999999999999999999"},
         "a rank counts from 1 (a file of that name is ./99999999999999999999999)"},
        {{""}, "an empty file name"},
        {{"--all", "last"}, "--all goes with a rank N"},
        {{"--all", "game.quorb"}, "--all goes with a rank N"},
        {{"--check"}, "--check needs at least one game: a recording, a rank N or last"},
        {{"--check", "--all", "a", "last"}, "--all goes with a rank N"},
        {{"--check", "a", "0"}, "a rank counts from 1 (a file of that name is ./0)"},
        {{"--check", "a", ""}, "an empty file name"},
        {{"--check", "--cast", "o", "a"}, "--check and --cast cannot be given together"},
        {{"--cast"}, "--cast needs a file to write"},
        {{"--cast="}, "--cast needs a file to write"},
        {{"--cast", "o"}, "which game? Give a recording, a rank N or last"},
        {{"--html"}, "--html needs a file to write"},
        {{"--html="}, "--html needs a file to write"},
        {{"--html", "o"}, "which game? Give a recording, a rank N or last"},
        {{"--html", "p", "--cast", "c", "1"}, "--cast and --html cannot be given together"},
        {{"--cast=c", "--html=p", "1"}, "--cast and --html cannot be given together"},
        {{"--html", "p", "--check", "a"}, "--check and --html cannot be given together"},
        {{"--html", "p", "a", "b"}, "one game at a time: unexpected b"},
        {{"--html", "p", "--all", "last"}, "--all goes with a rank N"},
        {{"-x", "a"}, "unknown option -x"},
        {{"--fast", "a"}, "unknown option --fast"},
        {{"--all=1", "a"}, "--all takes no value"},
        {{"--check=a"}, "--check takes no value"},
        {{"--mine", "last"}, "--mine goes with a rank N"},
        {{"--check", "--mine", "a"}, "--mine goes with a rank N"},
        {{"--mine=1", "2"}, "--mine takes no value"},
    };
    for (const Case& c : cases) {
        auto result = parseReplayOptions(c.args);
        const auto* problem = std::get_if<std::string>(&result);
        // The first case has no words at all, and front() must not be called on an empty vector.
        ASSERT_NE(problem, nullptr) << (c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(*problem, c.problem);
    }
}

// The help is one long literal, so these checks hold its column spacing and line breaks as well as
// its words.
TEST(ReplayOptions, TheHelpNamesEveryKeyOfThePlayback) {
    const std::string help = replayHelp();
    for (const char* line :
         {"  space       pause or resume\n", "  + -         double or halve the speed\n",
          "  .           one key on, while paused\n", "  q           quit\n"}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    // Searching backwards from position 0 can match only at the very start, so this says that the
    // help begins with the usage lines.
    EXPECT_EQ(help.rfind(replayUsageLines(), 0), 0U);
    EXPECT_NE(
        replayUsageLines().find("       quorb-replay --html OUT [--all] [--mine] FILE|N|last\n"),
        std::string::npos);
    EXPECT_NE(help.find("  --html OUT  write the replay to OUT as one web page that plays it in a\n"
                        "              browser, and play nothing; - as for --cast\n"),
              std::string::npos);
}

}  // namespace
}  // namespace quorb
