/*
 * Checks a cast's title, its closing lines, the timing and text of its last events, and the
 * refusal to write a cast or page over its own recording. The wording tests fill in plain structs,
 * while the cast test records a short game and replays it. The refusal tests work on real files in
 * a temporary folder, get their options from the real parser, and for standard output briefly
 * point the process's own descriptor at a chosen file.
 */
#include "replay/replay_cast.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/answering_keys.h"
#include "support/recorded_game.h"
#include "support/temporary_folder.h"

namespace quorb {
namespace {

namespace fs = std::filesystem;

TEST(CastTitle, NamesTheGodTheEndingAndTheSeed) {
    struct Case {
        std::string god;
        Ending ending;
        std::uint32_t seed;
        std::string title;
    };
    // The seeds include 0 and 4294967295, the ends of the 32-bit range; printed as a signed number
    // the last would read -1. An empty god and an interrupted game take the fallback wordings.
    const Case cases[] = {
        {"Huan Ti", Ending::offered, 29018,
         "quorb: Huan Ti, the Amulet offered, seed 29018 (tithe 7, score 70)"},
        {"Anhur", Ending::died, 1, "quorb: Anhur, the chosen one died, seed 1 (tithe 7, score 70)"},
        {"Kos", Ending::quit, 0, "quorb: Kos, the chosen one gave up, seed 0 (tithe 7, score 70)"},
        {"Set", Ending::left, 4294967295U,
         "quorb: Set, left by the player, seed 4294967295 (tithe 7, score 70)"},
        {"", Ending::interrupted, 12,
         "quorb: no god chosen, interrupted, seed 12 (tithe 7, score 70)"},
    };
    for (const Case& c : cases) {
        Recording recording;
        recording.seed = c.seed;
        ReplayResult result;
        result.god = c.god;
        result.outcome.ending = c.ending;
        result.outcome.tithe = 7;
        result.outcome.score = 70;
        EXPECT_EQ(castTitle(recording, result), c.title);
    }
}

TEST(CastClosingLines, GiveTheSeedAndTheCommandThatPlaysTheSameGame) {
    struct Case {
        std::uint32_t seed;
        std::vector<std::string> arguments;
        std::string command;
    };
    // Plain words stay bare. An apostrophe closes the quotes, is escaped and opens them again; an
    // empty argument needs '' or the shell would drop it; and < > ( ) mean something to a shell,
    // so they force quotes.
    const Case cases[] = {
        {29018, {}, "Play the same game: QUORB_SEED=29018 quorb"},
        {2, {"-p", "b", "-a", "c"}, "Play the same game: QUORB_SEED=2 quorb -p b -a c"},
        {4294967295U, {"-Dpk"}, "Play the same game: QUORB_SEED=4294967295 quorb -Dpk"},
        {5, {"-p", "it's me", ""}, "Play the same game: QUORB_SEED=5 quorb -p 'it'\\''s me' ''"},
        {6,
         {"</script><script>alert(1)</script>"},
         "Play the same game: QUORB_SEED=6 quorb '</script><script>alert(1)</script>'"},
    };
    for (const Case& c : cases) {
        Recording recording;
        recording.seed = c.seed;
        recording.arguments = c.arguments;
        EXPECT_EQ(castClosingLines(recording),
                  (std::vector<std::string>{"This game's seed was " + std::to_string(c.seed) + ".",
                                            c.command}));
    }
}

// The event lines of an asciicast, its header line left out.
std::vector<std::string> eventLines(const std::string& cast) {
    std::vector<std::string> lines;
    // One past the first newline, which is where the header ends. Lines are stored without their
    // newline, so an event ends in its closing bracket.
    std::size_t at = cast.find('\n') + 1;
    while (at < cast.size()) {
        const std::size_t end = cast.find('\n', at);
        lines.push_back(cast.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

TEST(CastRecording, EndsOnTheClosingLinesAMomentAfterTheLastScreen) {
    testing::AnsweringKeys keys(40);
    const Recording recording = testing::recordGame(keys, 2, {"-p", "b", "-a", "c"});
    const Cast cast = castRecording(recording);
    // Stops here if the replay went another way than the game, since the checks below count on its
    // screens.
    ASSERT_TRUE(cast.result.inStep);
    EXPECT_EQ(cast.title, castTitle(recording, cast.result));
    // The text after the number matters: a seed of 29 would not match.
    EXPECT_NE(cast.title.find(", seed 2 (tithe "), std::string::npos) << cast.title;
    EXPECT_NE(cast.text.find(", \"title\": \"" + cast.title + "\"}\n"), std::string::npos);
    EXPECT_EQ(cast.closing, castClosingLines(recording));
    const std::vector<std::string> events = eventLines(cast.text);
    // The last two events are indexed below, so there must be enough of them.
    ASSERT_GE(events.size(), 3U);
    // The keys come 250 ms apart, from 250 ms on; the last screen at the last key's time.
    const std::uint32_t last = 250 * static_cast<std::uint32_t>(recording.keys.size());
    // Writes the start of an output event, the time in seconds with three decimals: 10250 gives
    // 10.250, and 1050 gives 1.050 because of the padding to three digits.
    const auto at = [](std::uint32_t ms) {
        std::array<char, 32> time{};
        std::snprintf(time.data(), time.size(), "[%u.%03u, \"o\", ", ms / 1000, ms % 1000);
        return std::string(time.data());
    };
    // rfind from position 0 can match only at the start, so this is a prefix test. The 250 ms gaps
    // are far below kLongestGap, so cutting leaves the last key's time as it was.
    EXPECT_EQ(events[events.size() - 2].rfind(at(last), 0), 0U) << events[events.size() - 2];
    const std::string& closing = events.back();
    EXPECT_EQ(closing.rfind(at(last + kClosingPause) + "\"\\u001b[", 0), 0U) << closing;
    // The doubled backslashes match the JSON escapes as they stand in the text, not the control
    // characters themselves. The cursor goes to column 1 before the first line break.
    EXPECT_TRUE(closing.ends_with(
        ";1H\\u000d\\u000aThis game's seed was 2.\\u000d\\u000aPlay the same game: "
        "QUORB_SEED=2 quorb -p b -a c\\u000d\\u000a\"]"))
        << closing;
}

ReplayOptions castTo(const std::string& out, const std::string& recording) {
    // Options come from the parser, so that "-" and "./-" are told apart as they are on a real
    // command line.
    auto parsed = parseReplayOptions({"--cast", out, recording});
    EXPECT_TRUE(std::holds_alternative<ReplayOptions>(parsed));
    return std::get<ReplayOptions>(parsed);
}

// What castOverRecording says while standard output is the file at path.
std::optional<std::string> withStdoutAt(const std::string& path, const ReplayOptions& options,
                                        const std::string& recording) {
    // Text still buffered would otherwise be written to the file at path once the descriptor is
    // switched.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    // Opened without O_CREAT or O_TRUNC: the file must already exist and keeps its content.
    // Descriptor 1 stays open on it after this one is closed.
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND);
    EXPECT_GE(file, 0) << path;
    ::dup2(file, STDOUT_FILENO);
    ::close(file);
    // The answer is kept until standard output is restored, so that the callers' checks report to
    // the real one.
    auto problem = castOverRecording(options, recording);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return problem;
}

TEST(CastOverRecording, RefusesTheRecordingByAnyOfItsNames) {
    testing::TemporaryFolder folder;
    const std::string recording = (folder / "x.quorb").string();
    std::ofstream(recording) << "recording\n";
    // Same content but another file: it must not be refused.
    std::ofstream(folder / "other.quorb") << "recording\n";
    fs::create_hard_link(recording, folder / "hard.quorb");
    // The target is relative to the link's own folder, so it leads to the recording beside it.
    fs::create_symlink("x.quorb", folder / "link.quorb");
    struct Case {
        std::string out;
        bool refused;
    };
    // x.cast does not exist yet, which is the usual case for an output and must pass. /dev/null
    // exists but is not the recording.
    const Case cases[] = {
        {recording, true},
        {(folder / "./x.quorb").string(), true},
        {(folder / "hard.quorb").string(), true},
        {(folder / "link.quorb").string(), true},
        {(fs::relative(folder.path(), fs::current_path()) / "x.quorb").string(), true},
        {(folder / "x.cast").string(), false},
        {(folder / "other.quorb").string(), false},
        {"/dev/null", false},
    };
    for (const Case& c : cases) {
        const auto problem = castOverRecording(castTo(c.out, recording), recording);
        if (c.refused) {
            // The message repeats the output's name as it was given, not a resolved path.
            EXPECT_EQ(problem,
                      "--cast " + c.out + " and the recording " + recording + " are the same file");
        } else {
            EXPECT_EQ(problem, std::nullopt) << c.out;
        }
    }
    // The recording chosen by another name is compared the same way.
    EXPECT_EQ(castOverRecording(castTo(recording, recording), (folder / "link.quorb").string()),
              "--cast " + recording + " and the recording " + (folder / "link.quorb").string() +
                  " are the same file");
}

TEST(CastOverRecording, RefusesAPageOverTheRecordingAsACast) {
    testing::TemporaryFolder folder;
    const std::string recording = (folder / "x.quorb").string();
    std::ofstream(recording) << "recording\n";
    const auto page = [&](const std::string& out) {
        auto parsed = parseReplayOptions({"--html", out, recording});
        EXPECT_TRUE(std::holds_alternative<ReplayOptions>(parsed));
        return std::get<ReplayOptions>(parsed);
    };
    EXPECT_EQ(castOverRecording(page(recording), recording),
              "--html " + recording + " and the recording " + recording + " are the same file");
    EXPECT_EQ(castOverRecording(page((folder / "x.html").string()), recording), std::nullopt);
    EXPECT_EQ(withStdoutAt(recording, page("-"), recording),
              "standard output and the recording " + recording + " are the same file");
    // With "./-" the page goes to a file, so standard output being the recording does not matter.
    EXPECT_EQ(withStdoutAt(recording, page("./-"), recording), std::nullopt);
}

TEST(CastOverRecording, RefusesStandardOutputOpenOnTheRecording) {
    testing::TemporaryFolder folder;
    const std::string recording = (folder / "x.quorb").string();
    std::ofstream(recording) << "recording\n";
    // Creates the empty file, as withStdoutAt opens only what exists.
    std::ofstream(folder / "y.cast") << "";
    const ReplayOptions toStdout = castTo("-", recording);
    ASSERT_TRUE(toStdout.castToStdout());
    EXPECT_EQ(withStdoutAt(recording, toStdout, recording),
              "standard output and the recording " + recording + " are the same file");
    EXPECT_EQ(withStdoutAt((folder / "y.cast").string(), toStdout, recording), std::nullopt);
    EXPECT_EQ(withStdoutAt("/dev/null", toStdout, recording), std::nullopt);
    // A file named - is a file like any other, not standard output.
    const ReplayOptions toDash = castTo("./-", recording);
    EXPECT_FALSE(toDash.castToStdout());
    // Standard output is on the recording here too, yet nothing is refused, because only the named
    // file is compared.
    EXPECT_EQ(withStdoutAt(recording, toDash, recording), std::nullopt);
}

}  // namespace
}  // namespace quorb
