#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "record/files.h"
#include "record/keeper.h"
#include "record/places.h"
#include "record/recording_file.h"
#include "record/replay.h"
#include "support/recorded_game.h"
#include "support/temporary_folder.h"

namespace quorb {
namespace {

using testing::TemporaryFolder;

std::string contents(const std::filesystem::path& path) { return readWholeFile(path); }

Recording header(std::uint32_t seed = 77) {
    Recording recording;
    recording.version = "test";
    recording.seed = seed;
    recording.seedGiven = true;
    recording.started = "2026-12-24T04:24:51Z";
    return recording;
}

TEST(RecordFiles, AnAtomicWriteReplacesWholeOrKeepsTheOldFile) {
    TemporaryFolder folder;
    const auto file = folder / "out.txt";
    writeFileAtomically(file, "first\n");
    writeFileAtomically(file, "second\n");
    EXPECT_EQ(contents(file), "second\n");
    std::filesystem::permissions(
        folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access(folder.path().c_str(), W_OK) != 0) {  // root writes anywhere
        EXPECT_THROW(writeFileAtomically(file, "third\n"), RecordError);
        EXPECT_EQ(contents(file), "second\n");
    }
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(RecordFiles, DevicesAndLinksAreWrittenNotReplaced) {
    TemporaryFolder folder;
    // A pipe stands for the devices (/dev/null, /dev/stdout), which a test must not risk.
    const auto pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    writeFileAtomically(pipe, "through\n");
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 8);
    EXPECT_EQ(std::string(got), "through\n");
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    std::filesystem::remove(pipe);

    writeFileAtomically(folder / "real", "old\n");
    std::filesystem::create_symlink(folder / "real", folder / "link");
    writeFileAtomically(folder / "link", "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
    EXPECT_EQ(contents(folder / "real"), "new\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(RecordFiles, FoldersAreMadeUnlessAFileIsInTheWay) {
    TemporaryFolder folder;
    makeFolders(folder / "a/b/c");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
    std::ofstream(folder / "file") << "x";
    EXPECT_THROW(makeFolders(folder / "file"), RecordError);
    EXPECT_THROW(makeFolders(folder / "file/games"), RecordError);
    EXPECT_THROW(readWholeFile(folder / "a"), RecordError);
    EXPECT_THROW(readWholeFile(folder / "missing"), RecordError);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_THROW(readWholeFile(folder / "pipe"), RecordError);  // refused, not waited on
}

TEST(RecordFiles, PlacesFollowXdgAndFallBackOnHome) {
    const Places xdg = placesFrom("/state", "/data", "/home/u");
    EXPECT_EQ(xdg.games, std::filesystem::path("/state/quorb/games"));
    EXPECT_EQ(xdg.scores, std::filesystem::path("/data/quorb/scores"));
    const Places home = placesFrom("relative", nullptr, "/home/u");
    EXPECT_EQ(home.games, std::filesystem::path("/home/u/.local/state/quorb/games"));
    EXPECT_EQ(home.scores, std::filesystem::path("/home/u/.local/share/quorb/scores"));
    const Places none = placesFrom(nullptr, "", nullptr);
    EXPECT_FALSE(none.games);
    EXPECT_FALSE(none.scores);
}

TEST(RecordFiles, ARecordingGrowsInATemporaryFileAndTakesItsNameAtTheEnd) {
    TemporaryFolder folder;
    std::filesystem::path placed;
    {
        RecordingFile file = RecordingFile::inFolder(folder.path(), header());
        file.add({0, "l", 1});
        file.add({10, "h", 2});
        const std::vector<std::filesystem::path> during = listRecordings(folder.path());
        EXPECT_TRUE(during.empty());  // only the hidden temporary file so far
        placed = file.finish(Outcome{"died", 5, 0, 3, 1});
    }
    EXPECT_EQ(placed.filename(), "20261224T042451Z-77-died.quorb");
    const ParsedRecording parsed = parseRecording(contents(placed));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 2U);
    // a second game of the same second and seed gets a name of its own
    RecordingFile again = RecordingFile::inFolder(folder.path(), header());
    EXPECT_EQ(again.finish(Outcome{"died", 5, 0, 3, 1}).filename(),
              "20261224T042451Z-77-died-2.quorb");
    EXPECT_EQ(listRecordings(folder.path()).size(), 2U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(RecordFiles, AnUnfinishedRecordingLeavesNothing) {
    TemporaryFolder folder;
    {
        RecordingFile file = RecordingFile::atPath(folder / "game.quorb", header());
        file.add({0, "l", 1});
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    RecordingFile file = RecordingFile::atPath(folder / "game.quorb", header());
    EXPECT_EQ(file.finish(Outcome{"left", 0, 0, 0, 0}), folder / "game.quorb");
    EXPECT_THROW(RecordingFile::atPath(folder / "missing/game.quorb", header()), RecordError);
}

TEST(RecordFiles, PruningKeepsTheNewestAndThoseTheScoresName) {
    TemporaryFolder folder;
    for (int day = 10; day < 16; ++day) {
        std::ofstream(folder / ("202612" + std::to_string(day) + "T000000Z-1-died.quorb")) << "x";
    }
    std::ofstream(folder / "notes.txt") << "kept";
    pruneRecordings(folder.path(), {"20261211T000000Z-1-died.quorb"}, 3);
    std::vector<std::string> left;
    for (const auto& path : listRecordings(folder.path())) {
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
    testing::AnsweringKeys answers;
    Recording played = testing::recordGame(answers, 2, {"-p", "b", "-a", "c"});
    played.keys.resize(30);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingFile file = RecordingFile::inFolder(folder.path(), played);
        for (const RecordedKey& key : played.keys) {
            file.add(key);
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(listRecordings(folder.path()).empty());

    // A leftover whose lock is held is some game still being played: left alone.
    const std::filesystem::path busy = folder / ".20261224T000000Z-1.999999.part";
    const int fd = ::open(busy.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const auto done = completeInterrupted(folder.path());
        _exit(done.size() == 1 && std::filesystem::exists(busy) ? 0 : 1);
    }
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(fd);

    const std::vector<std::filesystem::path> recordings = listRecordings(folder.path());
    ASSERT_EQ(recordings.size(), 1U);
    EXPECT_TRUE(recordings[0].filename().string().ends_with("-2-interrupted.quorb"));
    const ParsedRecording parsed = parseRecording(contents(recordings[0]));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 30U);
    EXPECT_TRUE(checkRecording(*parsed.recording).inStep);
}

TEST(RecordFiles, WordsForThePlayer) {
    EXPECT_EQ(ordinal(1), "1st");
    EXPECT_EQ(ordinal(2), "2nd");
    EXPECT_EQ(ordinal(3), "3rd");
    EXPECT_EQ(ordinal(4), "4th");
    EXPECT_EQ(ordinal(11), "11th");
    EXPECT_EQ(ordinal(12), "12th");
    EXPECT_EQ(ordinal(13), "13th");
    EXPECT_EQ(ordinal(21), "21st");
    EXPECT_EQ(ordinal(112), "112th");
    EXPECT_EQ(shellQuoted("/home/u/x.quorb"), "/home/u/x.quorb");
    EXPECT_EQ(shellQuoted("/tmp/it's here"), "'/tmp/it'\\''s here'");
    EXPECT_EQ(shellQuoted(""), "''");
}

}  // namespace
}  // namespace quorb
