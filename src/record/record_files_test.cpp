/*
 * Tries recordings on a real disk, each test in a TemporaryFolder: writing one and giving it its
 * name, dropping an unfinished one, pruning old ones and completing what a killed process left.
 * Finished games are read back through parseRecording, so a file that is in place but not whole
 * fails as well. Where locks or clashes of names between processes matter, the tests fork. The
 * children report through their exit status or die by a signal, and the parent waits for them
 * before it judges the folder.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "record/keeper.h"
#include "record/leftovers.h"
#include "record/recording_file.h"
#include "record/replay.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/real_file_system.h"
#include "storage/score_table.h"
#include "support/game_summaries.h"
#include "support/recorded_game.h"
#include "support/temporary_folder.h"

namespace quorb {
namespace {

using testing::TemporaryFolder;

std::string contents(const std::filesystem::path& path) {
    RealFileSystem files;
    return readWholeFile(files, path);
}

Recording header(std::uint32_t seed = 77) { return testing::recordingHeader(seed); }

TEST(RecordFiles, ARecordingGrowsInATemporaryFileAndTakesItsNameAtTheEnd) {
    TemporaryFolder folder;
    RealFileSystem disk;
    std::filesystem::path placed;
    {
        // This block ends before the placed file is read, so the destructor has run by then and
        // must have left the finished recording alone.
        RecordingFile file = RecordingFile::inFolder(disk, folder.path(), header());
        file.add({0, "l", 1});
        file.add({10, "h", 2});
        const std::vector<std::filesystem::path> during = listRecordings(disk, folder.path());
        EXPECT_TRUE(during.empty());  // only the hidden temporary file so far
        placed = file.finish(Outcome{Ending::died, 5, 0, 3, 1});
    }
    EXPECT_EQ(placed.filename(), "20261224T042451Z-77-died.quorb");
    const ParsedRecording parsed = parseRecording(contents(placed));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 2U);
    // a second game of the same second and seed gets a name of its own
    RecordingFile again = RecordingFile::inFolder(disk, folder.path(), header());
    // The first file holds the plain name, so the link to it fails with EEXIST and placeRecording
    // goes on to copy 2.
    EXPECT_EQ(again.finish(Outcome{Ending::died, 5, 0, 3, 1}).filename(),
              "20261224T042451Z-77-died-2.quorb");
    EXPECT_EQ(listRecordings(disk, folder.path()).size(), 2U);
    // Counts hidden files too, which listRecordings passes over: a temporary file left by either
    // finish() would make this 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(RecordFiles, AnUnfinishedRecordingLeavesNothing) {
    TemporaryFolder folder;
    RealFileSystem disk;
    {
        // Without finish(), leaving the block runs the destructor, which removes the temporary
        // file; game.quorb itself was not yet made.
        RecordingFile file = RecordingFile::atPath(disk, folder / "game.quorb", header());
        file.add({0, "l", 1});
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    RecordingFile file = RecordingFile::atPath(disk, folder / "game.quorb", header());
    EXPECT_EQ(file.finish(Outcome{Ending::left, 0, 0, 0, 0}), folder / "game.quorb");
    // The temporary file goes beside the target, and atPath makes no folders as inFolder does, so
    // this fails at the start of the game and not at its end.
    EXPECT_THROW(RecordingFile::atPath(disk, folder / "missing/game.quorb", header()), FileError);
}

TEST(RecordFiles, PruningKeepsTheNewestAndThoseTheScoresName) {
    TemporaryFolder folder;
    RealFileSystem disk;
    for (int day = 10; day < 16; ++day) {
        // One letter is enough: listing and pruning look at a file's name and kind, not at its
        // contents.
        std::ofstream(folder / ("202612" + std::to_string(day) + "T000000Z-1-died.quorb")) << "x";
    }
    std::ofstream(folder / "notes.txt") << "kept";
    // Six recordings with 3 kept make the days 10, 11 and 12 old. Day 11 is spared, so 10 and 12
    // go and four remain, one more than the number kept.
    pruneRecordings(disk, folder.path(), {"20261211T000000Z-1-died.quorb"}, 3);
    std::vector<std::string> left;
    for (const auto& path : listRecordings(disk, folder.path())) {
        left.push_back(path.filename().string());
    }
    EXPECT_EQ(left, (std::vector<std::string>{
                        "20261211T000000Z-1-died.quorb", "20261213T000000Z-1-died.quorb",
                        "20261214T000000Z-1-died.quorb", "20261215T000000Z-1-died.quorb"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
}

// A game that died mid-way: a child process starts a recording, adds its keys and is killed.
TEST(RecordFiles, WhatADeadGameLeftIsCompletedAsInterrupted) {
    TemporaryFolder folder;
    RealFileSystem disk;
    testing::AnsweringKeys answers;
    Recording played = testing::recordGame(answers, 2, {"-p", "b", "-a", "c"});
    // Cuts the game off after 30 keys. resize would pad a shorter one with empty keys, so the
    // recorded game has to be at least that long.
    played.keys.resize(30);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The constructor drops the keys of the header it gets, so they are added one by one.
        // SIGKILL then runs no destructor: the temporary file stays, while the kernel lets go of
        // its lock.
        RecordingFile file = RecordingFile::inFolder(disk, folder.path(), played);
        for (const RecordedKey& key : played.keys) {
            file.add(key);
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(listRecordings(disk, folder.path()).empty());

    // A leftover whose lock is held is some game still being played: left alone.
    const std::filesystem::path busy = folder / ".20261224T000000Z-1.999999.part";
    // A flock belongs to the open file and not to the process: the child below shares this one
    // through fd, yet a fresh open of busy in it still finds the file locked.
    const int fd = ::open(busy.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const Completion done = completeInterrupted(disk, folder.path(), {});
        // One completion is the killed game's, and busy must still be there. _exit runs no
        // destructors, so the child's copy of folder cannot tidy away what the parent still uses.
        _exit(done.done.size() == 1 && std::filesystem::exists(busy) ? 0 : 1);
    }
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(fd);

    const std::vector<std::filesystem::path> recordings = listRecordings(disk, folder.path());
    ASSERT_EQ(recordings.size(), 1U);
    // This 2 is the seed given to recordGame; a copy number would come after the ending.
    EXPECT_TRUE(recordings[0].filename().string().ends_with("-2-interrupted.quorb"));
    const ParsedRecording parsed = parseRecording(contents(recordings[0]));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 30U);
    // inStep needs an outcome as well as matching keys, so completion must have written one that a
    // replay of the 30 keys arrives at.
    EXPECT_TRUE(checkRecording(*parsed.recording).inStep);

    // Completed once, a leftover is gone: a second start completes nothing.
    std::filesystem::remove(busy);
    // With busy removed by hand, a .part found here could only be the killed game's.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_FALSE(entry.path().string().ends_with(".part")) << entry.path();
    }
    EXPECT_TRUE(completeInterrupted(disk, folder.path(), {}).done.empty());
    EXPECT_EQ(listRecordings(disk, folder.path()).size(), 1U);
}

TEST(RecordFiles, AGameBeingRecordedIsLeftAloneByAnotherStart) {
    TemporaryFolder folder;
    RealFileSystem disk;
    RecordingFile live = RecordingFile::inFolder(disk, folder.path(), header());
    live.add({0, "l", 1});
    // Another start, in another process: the recording's own lock must keep it off.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        RealFileSystem its;
        // _exit matters here as well: the destructor of the child's copy of live would remove the
        // temporary file that the parent is still writing.
        _exit(completeInterrupted(its, folder.path(), {}).done.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(listRecordings(disk, folder.path()).empty());
    const std::filesystem::path placed = live.finish(Outcome{});
    const ParsedRecording parsed = parseRecording(contents(placed));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 1U);
}

TEST(RecordFiles, GamesEndingTogetherKeepEveryScoredRecordingUnderANameOfItsOwn) {
    TemporaryFolder folder;
    RealFileSystem disk;
    const std::filesystem::path games = folder / "state/quorb/games";
    const std::filesystem::path scores = folder / "data/quorb/scores";
    makeFolders(disk, games);
    // A clock set back: a hundred recordings that sort after the games about to end.
    for (int i = 0; i < 100; ++i) {
        // Adding 100 and dropping the first digit pads to two digits: i = 75 gives
        // 20301101T000115Z-1-died.quorb.
        std::string name = "20301101T00";
        name += std::to_string(100 + i / 60).substr(1);
        name += std::to_string(100 + i % 60).substr(1);
        name += "Z-1-died.quorb";
        std::ofstream(games / name) << "x";
    }
    KeepSettings settings;
    settings.personAtKeys = true;
    settings.places = Places{games, scores};
    constexpr int kGames = 20;
    std::vector<pid_t> players;
    for (int i = 0; i < kGames; ++i) {
        const pid_t player = fork();
        ASSERT_GE(player, 0);
        if (player == 0) {
            RealFileSystem its;
            // The same start and seed for all: every name is wanted by all of them.
            RecordKeeper keeper(its, settings, header());
            keeper.add({0, "l", 1});
            keeper.finish(testing::barbarianSummary(Ending::died, i + 1));
            // A failed EXPECT in a child would not count in the parent, so the keeper's problems
            // travel back as the exit status.
            _exit(keeper.problems().empty() ? 0 : 1);
        }
        players.push_back(player);
    }
    // Waiting begins only when all the players are forked, so that their games can overlap and
    // compete for the same names.
    for (const pid_t player : players) {
        int status = 0;
        ::waitpid(player, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const ScoreTable table = readScores(disk, scores, {});
    ASSERT_EQ(table.entries.size(), static_cast<std::size_t>(kGames));
    std::set<std::string> names;
    for (const ScoreEntry& entry : table.entries) {
        // insert gives false for a name already seen, which catches two scores sharing one
        // recording even though the file exists.
        EXPECT_TRUE(names.insert(entry.recording).second) << entry.recording << " given twice";
        EXPECT_TRUE(std::filesystem::is_regular_file(games / entry.recording))
            << entry.recording << " was lost";
    }
    // The folder was full to kRecordingsKept and the new games sort as its oldest, so they are the
    // first that pruning would take. Only their places in the score table spare them, which makes
    // 120.
    EXPECT_EQ(listRecordings(disk, games).size(), 100U + kGames);
}

}  // namespace
}  // namespace quorb
