/*
 * Checks the search for the replay program, the command built from its result and the shell
 * quoting under it. The search runs against real files in a temporary folder, since it asks the
 * file system itself; the other two tests work on plain values, so the paths they name need not
 * exist.
 */
#include "play/replay_command.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temporary_folder.h"

namespace quorb {
namespace {

using testing::TemporaryFolder;

// A file of that name and mode, which no test runs.
void addFile(const std::filesystem::path& file, std::filesystem::perms mode) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is written
    // before the mode is set.
    std::ofstream(file) << "#!/bin/sh\nexit 99\n";
    std::filesystem::permissions(file, mode);
}

TEST(ReplayCommand, QuorbReplayIsLookedForOnThePathAndBesideQuorb) {
    const TemporaryFolder folder;
    using std::filesystem::perms;
    const std::filesystem::path bin = folder / "bin";
    addFile(bin / "quorb-replay", perms::owner_all | perms::group_read | perms::group_exec);
    // No execute bit for anyone, so the X_OK test fails even when the superuser runs the tests.
    addFile(folder / "readable/quorb-replay", perms::owner_read | perms::owner_write);
    // A directory with the program's name, normally searchable and so passing the X_OK test: only
    // the check for a regular file turns it down.
    std::filesystem::create_directories(folder / "folder/quorb-replay");
    std::filesystem::create_directories(folder / "empty");
    const std::string empty = (folder / "empty").string();
    struct Case {
        std::optional<std::string> path;
        bool onPath;
    };
    const Case cases[] = {
        {bin.string(), true},
        {empty + ":" + bin.string(), true},
        {bin.string() + ":" + empty, true},
        {empty, false},
        {empty + ":" + (folder / "readable").string(), false},  // not executable
        {(folder / "folder").string(), false},                  // not a file
        {(folder / "missing").string(), false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findReplayProgram(c.path, {}).onPath, c.onPath) << c.path.value_or("unset");
        // With an empty self there is no folder to look in, whatever the PATH holds.
        EXPECT_FALSE(findReplayProgram(c.path, {}).beside) << "no quorb known";
    }
    // Only the parent folder of self is used, so bin/quorb itself need not exist.
    EXPECT_EQ(findReplayProgram(std::nullopt, bin / "quorb").beside, bin / "quorb-replay");
    EXPECT_FALSE(findReplayProgram(std::nullopt, folder / "empty/quorb").beside);
    EXPECT_FALSE(findReplayProgram(std::nullopt, folder / "readable/quorb").beside);
    const ReplayProgram both = findReplayProgram(bin.string(), bin / "quorb");
    EXPECT_TRUE(both.onPath);
    EXPECT_EQ(both.beside, bin / "quorb-replay");
}

TEST(ReplayCommand, TheCommandThatWorksWhereThePlayerIs) {
    KeptGame inFolder;
    inFolder.recording = "/home/u/.local/state/quorb/games/20261224T042451Z-77-died.quorb";
    // Makes the command say `last`, so the long path above must not show up in it.
    inFolder.newestInFolder = true;
    KeptGame atPath;
    atPath.recording = "/tmp/it's mine.quorb";
    // Holds a path beside quorb as well, so the cases show that the PATH wins when both are found.
    const ReplayProgram onPath{true, "/work/build/quorb-replay"};
    const ReplayProgram beside{false, "/work/my build/quorb-replay"};
    const ReplayProgram nowhere{false, std::nullopt};
    struct Case {
        // References to the locals above, which outlive the cases.
        const KeptGame& kept;
        const ReplayProgram& replay;
        std::string command;
    };
    const Case cases[] = {
        {inFolder, onPath, "quorb-replay last"},
        {inFolder, beside, "'/work/my build/quorb-replay' last"},
        {inFolder, nowhere, "quorb-replay last"},
        {atPath, onPath, "quorb-replay '/tmp/it'\\''s mine.quorb'"},
        {atPath, beside, "'/work/my build/quorb-replay' '/tmp/it'\\''s mine.quorb'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replayCommand(c.kept, c.replay), c.command);
    }
    EXPECT_EQ(replayCommand(KeptGame{}, onPath), std::nullopt) << "no recording kept";
}

TEST(ReplayCommand, ShellQuotingOnlyWhereNeeded) {
    EXPECT_EQ(shellQuoted("/home/u/x.quorb"), "/home/u/x.quorb");
    EXPECT_EQ(shellQuoted("/tmp/it's here"), "'/tmp/it'\\''s here'");
    // Neither $ nor ; is among the plain characters, so the whole text is quoted and the shell
    // expands nothing.
    EXPECT_EQ(shellQuoted("/tmp/$HOME;rm"), "'/tmp/$HOME;rm'");
    EXPECT_EQ(shellQuoted(""), "''");
}

}  // namespace
}  // namespace quorb
