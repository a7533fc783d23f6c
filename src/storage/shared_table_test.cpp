/*
 * Checks the shared score table against an in-memory file system, where owners, groups, modes,
 * links, locks and failures can be set at will. Most tests lay down a good table, change one
 * condition, and then compare both what the call reports and the bytes left in the file. Expected
 * messages are spelled out in full, so a change of wording fails here too.
 */
#include "storage/shared_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "storage/file_error.h"
#include "storage/memory_file_system.h"

namespace quorb {
namespace {

const std::filesystem::path kTable = "/var/games/quorb/scores";
constexpr std::uint32_t kGames = 60;

// Only tithe, user and seeded vary, and the score follows the tithe: 40 gives 400. Two calls with
// the same arguments make equal entries, which lets the tests compare whole vectors.
ScoreEntry game(std::int32_t tithe, std::string user, bool seeded = false) {
    ScoreEntry entry;
    entry.version = "0.1.0";
    entry.ended = "2026-12-24T04:24:51Z";
    entry.tithe = tithe;
    entry.score = tithe * 10;
    entry.god = "Crom";
    entry.seed = 7;
    entry.seedGiven = seeded;
    entry.recording = "20261224T042451Z-7-died.quorb";
    entry.user = std::move(user);
    return entry;
}

// The table as the package makes it: root's, of the group games, 0664.
void addTable(MemoryFileSystem& files, std::string text) {
    files.addFile(kTable, std::move(text), 0664);
    files.setOwner(kTable, 0);
    files.setGroup(kTable, kGames);
}

// Two good lines, so a reader of this text alone finds two entries and nothing damaged.
const std::string kHeld = scoreLine(game(40, "alice")) + scoreLine(game(10, "bob"));

// Each case starts from a good table in a fresh file system, and its make function then spoils, or
// harmlessly alters, that table. No case can affect the next.
TEST(SharedTable, OnlyARegularFileOfRootAndGamesThatOthersCannotWriteIsOpened) {
    struct Case {
        std::string what;
        std::function<void(MemoryFileSystem&)> make;
        std::string problem;  // empty: opened
    };
    const std::string cannot = "cannot use the machine's score table " + kTable.string() + ": ";
    const Case cases[] = {
        {"as the package makes it", [](MemoryFileSystem&) {}, ""},
        {"read-only to the group", [](MemoryFileSystem& f) { f.setMode(kTable, 0644); }, ""},
        {"a link to it",
         [](MemoryFileSystem& f) {
             // The target holds the same good lines, yet the name must still be refused for being
             // a link.
             f.addFile("/var/games/quorb/real", kHeld, 0664);
             f.addLink(kTable, "real");
         },
         cannot + "it is a symbolic link"},
        {"a named pipe", [](MemoryFileSystem& f) { f.addPipe(kTable); },
         cannot + "it is not a regular file"},
        {"a folder", [](MemoryFileSystem& f) { f.addFolder(kTable); }, cannot + "Is a directory"},
        {"a user's", [](MemoryFileSystem& f) { f.setOwner(kTable, 1000); },
         cannot + "it does not belong to root"},
        {"of another group", [](MemoryFileSystem& f) { f.setGroup(kTable, 1000); },
         cannot + "its group is not games"},
        {"writable by all", [](MemoryFileSystem& f) { f.setMode(kTable, 0666); },
         cannot + "anyone may write to it"},
        {"writable by all but read by none", [](MemoryFileSystem& f) { f.setMode(kTable, 0662); },
         cannot + "anyone may write to it"},
        {"unopenable",
         [](MemoryFileSystem& f) { f.fail(MemoryFileSystem::Operation::open, "scores", EIO); },
         cannot + "Input/output error"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        addTable(files, kHeld);
        c.make(files);
        // Taken after make has run, because some cases replace the file; what counts is that
        // opening changes nothing from here on.
        const std::string was = files.text(kTable);
        const SharedTable table = openSharedTable(files, kTable, kGames);
        EXPECT_EQ(table.path, kTable);
        // value_or turns the absence of a problem into an empty text, which matches the cases that
        // expect the table to open.
        EXPECT_EQ(table.problem.value_or(""), c.problem) << c.what;
        // A file and a problem exclude each other here: the handle must be there exactly when no
        // problem is expected.
        EXPECT_EQ(table.file != nullptr, c.problem.empty()) << c.what;
        EXPECT_EQ(files.text(kTable), was) << c.what << ": nothing is cut";
    }
}

// Two ways to end without an open file: a missing table is silent, while a group that could not be
// found is reported.
TEST(SharedTable, NoTableIsNoProblemAndAGroupOfNoNameRefusesIt) {
    MemoryFileSystem files;
    SharedTable none = openSharedTable(files, kTable, kGames);
    EXPECT_FALSE(none.file);
    EXPECT_FALSE(none.problem) << "a folder above it missing";
    // The folder now exists and only the file is missing, which must give the same silent result
    // as the missing folder.
    files.addFolder("/var/games/quorb");
    none = openSharedTable(files, kTable, kGames);
    EXPECT_FALSE(none.file || none.problem) << "the package not installed";
    EXPECT_FALSE(files.exists(kTable)) << "never made";

    addTable(files, kHeld);
    // The table itself is good and root's, so the checks get as far as the group and stop at its
    // absence.
    const SharedTable nameless = openSharedTable(files, kTable, std::nullopt);
    EXPECT_FALSE(nameless.file);
    EXPECT_EQ(nameless.problem.value_or(""), "cannot use the machine's score table " +
                                                 kTable.string() + ": there is no group games");
}

// Unlike a missing file, a table that is there but may not be opened must say why.
TEST(SharedTable, APermissionRefusedIsAProblem) {
    MemoryFileSystem files;
    addTable(files, kHeld);
    files.fail(MemoryFileSystem::Operation::open, "scores", EACCES, -1);
    const SharedTable refused = openSharedTable(files, kTable, kGames);
    EXPECT_FALSE(refused.file);
    EXPECT_EQ(refused.problem.value_or(""),
              "cannot use the machine's score table " + kTable.string() + ": Permission denied");
}

TEST(SharedTable, AGameIsAddedAsOneLineAfterWhatTheTableHeld) {
    MemoryFileSystem files;
    const std::string unnamed = scoreLine(game(99, ""));  // no user: not quorb's line
    // The last line has no newline, so the append has to end it first, or the new score would run
    // into it and be lost with it.
    addTable(files, kHeld + "garbage\n" + unnamed + "cut short");
    SharedTable table = openSharedTable(files, kTable, kGames);
    ASSERT_TRUE(table.file);
    // The name holds a tab and something that looks like a field of its own. The last check
    // expects it back unchanged, so it must neither split the line nor replace the user.
    const ScoreEntry added = game(25, "carol\tuser=root");
    const ScoreTable before = addSharedScore(files, *table.file, added, {});
    // The result is the table before the addition: carol's game must not be in it, nor the entry
    // without a user.
    EXPECT_EQ(before.entries, (std::vector<ScoreEntry>{game(40, "alice"), game(10, "bob")}));
    EXPECT_EQ(before.damaged, 3U) << "garbage, the line without a user, the line cut short";
    EXPECT_EQ(files.text(kTable), kHeld + "garbage\n" + unnamed + "cut short\n" + scoreLine(added))
        << "nothing cut, the new line on a line of its own";
    // Reading by name afterwards finds the added game too, which shows that the damaged lines
    // before it do not hide it.
    EXPECT_EQ(readSharedScores(files, kTable, kGames, {}).entries,
              (std::vector<ScoreEntry>{game(40, "alice"), game(10, "bob"), added}));
}

TEST(SharedTable, AFailedWriteLeavesTheTableAsItWas) {
    MemoryFileSystem files;
    addTable(files, kHeld);
    SharedTable table = openSharedTable(files, kTable, kGames);
    ASSERT_TRUE(table.file);
    // The failure is set after the table is opened, so it strikes the append and not the opening.
    files.fail(MemoryFileSystem::Operation::write, "scores", ENOSPC);
    try {
        addSharedScore(files, *table.file, game(25, "carol"), {});
        // Without this the test would pass silently if nothing were thrown.
        ADD_FAILURE() << "the write did not fail";
    } catch (const FileError& failure) {
        // The message speaks of writing "the score table", not of using the machine's:
        // addSharedScore passes on the append's own failure without rewording it.
        EXPECT_EQ(std::string(failure.what()),
                  "cannot write the score table " + kTable.string() + ": No space left on device");
    }
    EXPECT_EQ(files.text(kTable), kHeld);
}

TEST(SharedTable, ALockHeldByAnotherGameIsWaitedFor) {
    MemoryFileSystem files;
    addTable(files, kHeld);
    SharedTable table = openSharedTable(files, kTable, kGames);
    ASSERT_TRUE(table.file);
    // A shared lock is enough to hold up the exclusive one that addSharedScore asks for.
    files.lockElsewhere(kTable, LockKind::shared, std::chrono::milliseconds(400));
    addSharedScore(files, *table.file, game(25, "carol"), {});
    EXPECT_GE(files.napped(), std::chrono::milliseconds(400));
    EXPECT_EQ(files.text(kTable), kHeld + scoreLine(game(25, "carol")));
}

TEST(SharedTable, ListingReadsByNameAfterTheSameChecks) {
    MemoryFileSystem files;
    // No file is no error when listing either: the result only says that the table does not exist.
    EXPECT_FALSE(readSharedScores(files, kTable, kGames, {}).exists);
    addTable(files, kHeld + "damaged\n");
    const ScoreTable read = readSharedScores(files, kTable, kGames, {});
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.entries.size(), 2U);
    EXPECT_EQ(read.damaged, 1U);
    // The same lines were read a moment ago, so the refusal can come only from the new mode.
    files.setMode(kTable, 0666);
    try {
        readSharedScores(files, kTable, kGames, {});
        ADD_FAILURE() << "a table anyone may write was read";
    } catch (const FileError& failure) {
        EXPECT_EQ(std::string(failure.what()), "cannot read the machine's score table " +
                                                   kTable.string() + ": anyone may write to it");
    }
    files.remove(kTable);
    // The target's lines would read well, so the throw below comes from opening or checking the
    // file, not from its text.
    files.addFile("/tmp/mine", kHeld, 0644);
    files.addLink(kTable, "/tmp/mine");
    EXPECT_THROW(readSharedScores(files, kTable, kGames, {}), FileError);
}

}  // namespace
}  // namespace quorb
