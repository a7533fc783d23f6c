/*
 * Checks the recordings of best games from the run to the written file. Small runs are really
 * played, their best games are written to a file system in memory, and each file is parsed and
 * replayed to show that it is the game tallied. The other tests cover the refusals: a tithe that
 * does not match, a saved run of another version or without its best games, a folder that takes no
 * files, and a start time that is not a number of seconds. Only the folder test touches the disk,
 * since it expects the system's own error texts.
 */
#include "sim/run/best_recordings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "record/replay.h"
#include "sim/run/runner.h"
#include "storage/memory_file_system.h"
#include "storage/real_file_system.h"
#include "storage/version.h"
#include "support/temporary_folder.h"

namespace quorb {
namespace {

using testing::TemporaryFolder;

// A knight's god under two policies, so that the recordings carry the game's own words.
RunDescription knights(std::uint64_t games) {
    RunDescription run;
    run.settings.role = 'k';
    run.policies = {AnswerPolicy::random, AnswerPolicy::patient};
    // The settings hold the first policy only, so the patient games come out right only if
    // bestRecording puts in the policy itself.
    run.settings.policy = run.policies.front();
    // The first seed is 96 below 2^32, so a run of 200 games goes past the largest seed and on
    // from 0, while one of 20 does not.
    run.seeds = {SeedRange{4294967200U, games}};
    return run;
}

RunTallies play(const RunDescription& run) {
    RunRequest request;
    request.settings = run.settings;
    request.policies = run.policies;
    request.games = run.seeds.front().games;
    request.firstSeed = run.seeds.front().first;
    request.threads = 2;
    std::atomic<std::uint64_t> done{0};
    return runGames(request, done);
}

TEST(BestRecordings, EachIsTheGameTheRunTalliedAndReplaysInStep) {
    const RunDescription run = knights(200);
    const RunTallies tallies = play(run);
    MemoryFileSystem files;
    const std::filesystem::path folder = "/best";
    files.addFolder(folder);
    const auto written =
        writeBestRecordings(files, run, tallies, 3, folder, "2026-12-24T04:24:51Z");
    // Two policies with three games each.
    ASSERT_EQ(written.size(), 6U);
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Files come policy by policy, best first: i = 4 is policy 1 and rank 2.
        const std::size_t policy = i / 3;
        const TitheSeed& best = tallies.policies[policy].best.games()[i % 3];
        EXPECT_EQ(written[i],
                  folder / bestRecordingName(run.policies[policy], i % 3 + 1, best.seed));
        const ParsedRecording parsed = parseRecording(files.text(written[i]));
        ASSERT_TRUE(parsed.recording) << parsed.problem;
        const Recording& recording = *parsed.recording;
        // The role is the only setting that differs from the defaults, and the policy must not
        // show up among the words.
        EXPECT_EQ(recording.arguments, (std::vector<std::string>{"-p", "k"}));
        EXPECT_EQ(recording.seed, best.seed);
        EXPECT_TRUE(recording.seedGiven);
        EXPECT_EQ(recording.started, "2026-12-24T04:24:51Z");
        ASSERT_TRUE(recording.outcome);
        EXPECT_EQ(recording.outcome->tithe, best.tithe) << "the very game the run counted";
        ASSERT_GE(recording.keys.size(), 2U);
        EXPECT_EQ(recording.keys[0].milliseconds, 1000U);
        // Key i is stamped i * 1000 ms, so the last stamp also gives the number of keys.
        EXPECT_EQ(recording.keys.back().milliseconds, 1000 * recording.keys.size());

        // The replay works from the parsed file alone, so it also shows that nothing needed was
        // lost in writing it.
        const ReplayResult replayed = checkRecording(recording);
        EXPECT_TRUE(replayed.inStep) << replayed.why;
        EXPECT_EQ(replayed.outcome, *recording.outcome);
    }
    EXPECT_EQ(bestRecordingName(AnswerPolicy::patient, 7, 123), "best-patient-007-seed123.quorb");
}

TEST(BestRecordings, AGameThatIsNotTheOneTalliedIsRefused) {
    const RunDescription run = knights(20);
    RunTallies tallies = play(run);
    const TitheSeed best = tallies.policies[0].best.games().front();
    // The seed is right and only the tithe is off by one, so the game plays normally and the
    // comparison alone can refuse it.
    const TitheSeed wrong{best.tithe + 1, best.seed};
    try {
        bestRecording(run, run.policies[0], wrong, "2026-12-24T04:24:51Z");
        ADD_FAILURE() << "recorded a game of another tithe";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the game of seed " + std::to_string(best.seed) + " under random came to a " +
                      "tithe of " + std::to_string(best.tithe) + " when played again, not the " +
                      std::to_string(best.tithe + 1) + " tallied");
    }
}

TEST(BestRecordings, OnlyTalliesOfThisVersionWithTheirBestGamesAreRecorded) {
    const RunDescription run = knights(20);
    SavedRun saved{std::string(programVersion()), run, play(run)};
    EXPECT_EQ(cannotRecord("a.tally", saved), std::nullopt);
    saved.version = "9.9.9";
    EXPECT_EQ(cannotRecord("a.tally", saved),
              "--record-best plays the games again with quorb-sim " +
                  std::string(programVersion()) + ", but a.tally was saved by quorb-sim 9.9.9");
    // Only the second policy loses its best games, and the version is still the wrong one: this
    // shows that one policy is enough and that this reason is given first.
    saved.tallies.policies[1].best.forget();
    EXPECT_EQ(cannotRecord("a.tally", saved),
              "a.tally keeps no best games for --record-best: it was saved by an older "
              "quorb-sim, or merged with such a file");
}

TEST(BestRecordings, TheFolderMustTakeFilesAndTheStartBeATime) {
    const TemporaryFolder folder;
    RealFileSystem disk;
    EXPECT_EQ(folderProblem(disk, folder.path()), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the trial file is removed";
    EXPECT_EQ(folderProblem(disk, folder / "missing"), "cannot write recordings in " +
                                                           (folder / "missing").string() +
                                                           ": No such file or directory");
    // The temporary stream closes at the end of the statement, so the file exists before the next
    // check.
    std::ofstream(folder / "file") << "x";
    EXPECT_EQ(folderProblem(disk, folder / "file"),
              "cannot write recordings in " + (folder / "file").string() + ": Not a directory");

    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1798086291));
    EXPECT_EQ(recordingStart(nullptr, now), "2026-12-24T04:24:51Z");
    EXPECT_EQ(recordingStart("0", now), "1970-01-01T00:00:00Z");
    // The clock time passed is the epoch itself, so the expected text can only come from the
    // string.
    EXPECT_EQ(recordingStart("1798086291", {}), "2026-12-24T04:24:51Z");
    // Empty, negative, trailing letter, exponent, and the first second of the year 10000, which is
    // a whole number but still refused.
    for (const char* bad : {"", "-1", "12x", "1e9", "253402300800"}) {
        EXPECT_EQ(recordingStart(bad, now), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace quorb
