/*
 * Exercises atomic writing, folder making, the opening of a user's own files, patient locking and
 * the wording of errors, through the FileSystem interface. The first cases run on both disks, so
 * one set of expectations pins their shared behaviour. After them the real disk serves where the
 * kernel's pipes, links and permissions matter, and the memory disk where a failure, a foreign
 * owner or another program's lock has to be planted. Tests that need a disk build their own, so no
 * state passes from one to the next. The usual path is to plant a state, call one function, then
 * compare what is left on the disk or the text of the FileError.
 */
#include "storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>

#include "storage/file_error.h"
#include "storage/memory_file_system.h"
#include "storage/places.h"
#include "storage/real_file_system.h"
#include "support/temporary_folder.h"

namespace quorb {
namespace {

using testing::TemporaryFolder;

// Each case runs on the real disk and on the one in memory, which must agree.
struct Disk {
    std::string name;
    std::function<std::unique_ptr<FileSystem>()> make;
};
// Every test gets a fresh disk from the parameter's make(). The temporary folder exists on the
// real disk in both runs; the memory disk takes only its path, so a test must first make that
// folder through files().
class OnEveryDisk : public ::testing::TestWithParam<Disk> {
  protected:
    OnEveryDisk() : files_(GetParam().make()) {}
    FileSystem& files() { return *files_; }
    std::filesystem::path at(const std::string& name) const { return folder_ / name; }

  private:
    TemporaryFolder folder_;
    std::unique_ptr<FileSystem> files_;
};

INSTANTIATE_TEST_SUITE_P(
    Disks, OnEveryDisk,
    ::testing::Values(Disk{"real", [] { return std::make_unique<RealFileSystem>(); }},
                      Disk{"memory",
                           [] {
                               auto files = std::make_unique<MemoryFileSystem>();
                               // MemoryFileSystem::makeFolder makes a single level and throws
                               // ENOENT when the parent is missing, so the system's temporary
                               // folder and those above it are planted before a test makes its own
                               // below.
                               files->addFolder(std::filesystem::temp_directory_path());
                               return files;
                           }}),
    [](const ::testing::TestParamInfo<Disk>& disk) { return disk.param.name; });

TEST_P(OnEveryDisk, AnAtomicWriteReplacesWholeOrLeavesTheOldFile) {
    // The memory disk has no temporary folder of the test's: make it.
    files().makeFolder(at(""));
    const auto file = at("out.txt");
    writeFileAtomically(files(), file, "first\n");
    writeFileAtomically(files(), file, "second\n");
    EXPECT_EQ(readWholeFile(files(), file), "second\n");
    // After two writes only the target may be listed: a leftover temporary file would show up here
    // as a second name.
    EXPECT_EQ(files().list(at("")), std::vector<std::string>{"out.txt"});
    {
        // Going out of scope without being finished has to drop the temporary file and leave the
        // target alone, which is why the block ends before the checks.
        AtomicFile abandoned(files(), file);
        abandoned.write("never\n");
        EXPECT_FALSE(abandoned.temporary().empty());
    }
    EXPECT_EQ(readWholeFile(files(), file), "second\n");
    EXPECT_EQ(files().list(at("")).size(), 1U);
    // The folder of the target is not made on the way: a missing one is an error.
    EXPECT_THROW(writeFileAtomically(files(), at("missing/out.txt"), "x"), FileError);
}

TEST_P(OnEveryDisk, FoldersAreMadeUnlessAFileIsInTheWay) {
    files().makeFolder(at(""));
    makeFolders(files(), at("a/b/c"));
    EXPECT_EQ(files().status(at("a/b/c")).kind, FileStatus::Kind::folder);
    writeFileAtomically(files(), at("file"), "x");
    // The name itself is taken by a file. makeFolder in memory returns quietly in that case, so
    // makeFolders has to look at what is there to notice.
    EXPECT_THROW(makeFolders(files(), at("file")), FileError);
    // Here the file stands one level higher. Both disks must report ENOTDIR with the same words,
    // so the memory disk's choice between ENOTDIR and ENOENT is pinned as well.
    try {
        makeFolders(files(), at("file/games"));
        ADD_FAILURE() << "a folder was made under a file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(),
                  "cannot make the folder " + at("file/games").string() + ": Not a directory");
        EXPECT_EQ(error.error(), ENOTDIR);
    }
    // A folder and a missing name both end in FileError, not in an empty text.
    EXPECT_THROW(readWholeFile(files(), at("a")), FileError);
    EXPECT_THROW(readWholeFile(files(), at("missing")), FileError);
}

TEST(Files, DevicesAndLinksAreWrittenNotReplaced) {
    TemporaryFolder folder;
    RealFileSystem files;
    // A pipe stands for the devices (/dev/null, /dev/stdout), which a test must not risk.
    const auto pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reading end is opened first and without blocking: a FIFO opened for writing waits until
    // it has a reader, so without this the write below would hang the test.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    writeFileAtomically(files, pipe, "through\n");
    // Zeros fill the buffer, and only 8 of its 16 bytes are read ("through" and the newline), so
    // the text is terminated when it is made into a string.
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 8);
    EXPECT_EQ(std::string(got), "through\n");
    ::close(reader);
    // A rename over the pipe would have left a regular file under this name.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_THROW(readWholeFile(files, pipe), FileError);  // refused, not waited on
    std::filesystem::remove(pipe);

    writeFileAtomically(files, folder / "real", "old\n");
    std::filesystem::create_symlink(folder / "real", folder / "link");
    // Writing through the link must change the file it points to and keep the link itself; a plain
    // rename onto the link's name would replace it.
    writeFileAtomically(files, folder / "link", "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
    EXPECT_EQ(readWholeFile(files, folder / "real"), "new\n");
    // The pipe is gone by now, so "real" and "link" make two; a third entry would be a forgotten
    // temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(Files, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    TemporaryFolder folder;
    RealFileSystem files;
    const auto file = folder / "out.txt";
    writeFileAtomically(files, file, "kept\n");
    // Without write permission on the folder no new name can be made in it, so the write has to
    // fail before the target is touched, although the target itself is writable.
    std::filesystem::permissions(
        folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access(folder.path().c_str(), W_OK) != 0) {  // root writes anywhere
        EXPECT_THROW(writeFileAtomically(files, file, "lost\n"), FileError);
        EXPECT_EQ(readWholeFile(files, file), "kept\n");
    }
    // Write permission is given back before the TemporaryFolder goes out of scope, since its
    // contents could not be deleted without it. The checks above are EXPECTs, which do not return
    // early, so this line is reached when one fails.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
}

// Plants one failure at each step of an atomic write. Whichever step fails, the message must name
// the target and not the temporary file, the old text must stay, and no other name may remain in
// the folder.
TEST(Files, FailuresOnTheWayLeaveTheTargetAsItWas) {
    struct Case {
        MemoryFileSystem::Operation operation;
        int error;
        std::string said;
    };
    const Case cases[] = {
        {MemoryFileSystem::Operation::write, ENOSPC, "No space left on device"},
        {MemoryFileSystem::Operation::sync, EIO, "Input/output error"},
        {MemoryFileSystem::Operation::close, EDQUOT, "Disk quota exceeded"},
        {MemoryFileSystem::Operation::rename, EACCES, "Permission denied"},
        {MemoryFileSystem::Operation::open, EROFS, "Read-only file system"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        files.addFile("/d/out.txt", "old\n");
        // The failure matches by a piece of the path. "/d/" fits the target as well as a temporary
        // file beside it, so the test need not know the temporary name.
        files.fail(c.operation, "/d/", c.error);
        try {
            writeFileAtomically(files, "/d/out.txt", "new\n");
            ADD_FAILURE() << c.said;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write /d/out.txt: " + c.said);
        }
        EXPECT_EQ(files.text("/d/out.txt"), "old\n") << c.said;
        EXPECT_EQ(files.names("/d"), std::vector<std::string>{"out.txt"}) << c.said;
    }
}

TEST(Files, PlacesFollowXdgAndFallBackOnHome) {
    const Places xdg = placesFrom("/state", "/data", "/home/u");
    EXPECT_EQ(xdg.games, std::filesystem::path("/state/quorb/games"));
    EXPECT_EQ(xdg.scores, std::filesystem::path("/data/quorb/scores"));
    // A relative directory does not count, so the state folder falls back on the home, just as the
    // data folder does when it is not given at all.
    const Places home = placesFrom("relative", nullptr, "/home/u");
    EXPECT_EQ(home.games, std::filesystem::path("/home/u/.local/state/quorb/games"));
    EXPECT_EQ(home.scores, std::filesystem::path("/home/u/.local/share/quorb/scores"));
    // With no home to fall back on, both places stay without a value, and callers have to test
    // them before use.
    const Places none = placesFrom(nullptr, "", nullptr);
    EXPECT_FALSE(none.games);
    EXPECT_FALSE(none.scores);
}

TEST(FileError, OneLineFromTheVerbThePathAndErrno) {
    const FileError error = fileError("write the score table", "/x/scores", ENOSPC);
    EXPECT_STREQ(error.what(), "cannot write the score table /x/scores: No space left on device");
    EXPECT_EQ(error.error(), ENOSPC);
    // A reason given in words has no errno, so error() is 0; rephrased() must tell the two sorts
    // apart.
    const FileError words = fileError("read", "/x/pipe", "not a regular file");
    EXPECT_STREQ(words.what(), "cannot read /x/pipe: not a regular file");
    EXPECT_EQ(words.error(), 0);
    // Said again in other words, a failure keeps its errno; one in words stays as it was.
    try {
        // The verb and path are replaced by the outer ones while the reason survives: "/g/.x"
        // vanishes from the line and EIO still supplies its end.
        rephrased("record the game in", "/g", [] { throw fileError("write", "/g/.x", EIO); });
    } catch (const FileError& again) {
        EXPECT_STREQ(again.what(), "cannot record the game in /g: Input/output error");
    }
    try {
        rephrased("record the game in", "/g", [] { throw fileError("read", "/p", "a pipe"); });
    } catch (const FileError& again) {
        EXPECT_STREQ(again.what(), "cannot read /p: a pipe");
    }
}

// Holds the memory disk to the rules of the real one, since other tests rely on it in its place.
// The steps build on each other: the handles, locks and names made early are used again further
// down.
TEST(MemoryFileSystem, LocksLinksAndProcessesAsTheRealOneHasThem) {
    MemoryFileSystem files;
    files.addFile("/g/a", "text");
    auto first = files.open("/g/a", OpenMode::read);
    auto second = files.open("/g/a", OpenMode::append);
    EXPECT_TRUE(first->lock(LockKind::shared, false));
    // One shared holder is enough to refuse an exclusive lock. With wait false the refusal is a
    // return value and not an exception.
    EXPECT_FALSE(second->lock(LockKind::exclusive, false));
    first.reset();  // closing lets the lock go
    EXPECT_TRUE(second->lock(LockKind::exclusive, false));
    files.lockElsewhere("/g/b", LockKind::exclusive);  // nothing there: nothing held

    EXPECT_THROW(files.open("/g/a", OpenMode::createNew), FileError);
    files.link("/g/a", "/g/c");
    // Both names lead to one node, so what is written through a handle opened as "/g/a" shows
    // under "/g/c".
    second->write("+");
    EXPECT_EQ(files.text("/g/c"), "text+");
    EXPECT_THROW(files.link("/g/a", "/g/c"), FileError);
    // The target is relative and is taken from the link's own folder: "a" beside "/g/l" means
    // "/g/a".
    files.addLink("/g/l", "a");
    EXPECT_EQ(files.status("/g/l").kind, FileStatus::Kind::regular);
    EXPECT_EQ(files.linkStatus("/g/l").kind, FileStatus::Kind::link);
    EXPECT_EQ(files.resolved("/g/l"), std::filesystem::path("/g/a"));
    EXPECT_EQ(files.names("/g"), (std::vector<std::string>{"a", "c", "l"}));

    // Only read and writeExisting follow a link at the end of the path.
    for (const OpenMode mode : {OpenMode::readOwn, OpenMode::append}) {
        try {
            files.open("/g/l", mode);
            ADD_FAILURE() << "a link was followed";
        } catch (const FileError& error) {
            EXPECT_EQ(error.error(), ELOOP);
        }
    }
    // Making a new file fails on a link too, because the name is taken, wherever the link points.
    EXPECT_THROW(files.open("/g/l", OpenMode::createNew), FileError);
    EXPECT_EQ(files.open("/g/l", OpenMode::read)->readAll(), "text+");

    // Another process's lock lasts as long as it was set to, on the clock that naps move.
    files.lockElsewhere("/g/c", LockKind::exclusive, std::chrono::milliseconds(100));
    auto third = files.open("/g/c", OpenMode::readOwn);
    // The handle still held its own exclusive lock on the shared node. Letting it go first makes
    // sure that the refusal below comes from the other process's lock alone.
    second.reset();
    EXPECT_FALSE(third->lock(LockKind::shared, false));
    // The lock was set for 100 ms and ends once the clock reaches that mark, so a nap of exactly
    // 100 is enough.
    files.nap(std::chrono::milliseconds(100));
    EXPECT_TRUE(third->lock(LockKind::shared, false));
    EXPECT_EQ(files.napped(), std::chrono::milliseconds(100));
}

// Reads the order of steps from the journal. If the rename came before the sync, a crash between
// them could leave the target's name on contents that never reached the disk.
TEST(AtomicFile, SyncsTheFileBeforeItGetsItsName) {
    MemoryFileSystem files;
    files.addFile("/d/out.txt", "old\n");
    writeFileAtomically(files, "/d/out.txt", "new\n");
    const std::vector<std::string>& done = files.journal();
    const auto rename = std::find_if(done.begin(), done.end(), [](const std::string& entry) {
        return entry.starts_with("rename ") && entry.ends_with(" /d/out.txt");
    });
    // An ASSERT, because the iterator is dereferenced next.
    ASSERT_NE(rename, done.end());
    // The entry reads "rename FROM TO" and "rename " is 7 characters long. In "rename /d/t
    // /d/out.txt" the next space is at 11, so 11 - 7 = 4 characters give "/d/t".
    const std::string temporary = rename->substr(7, rename->find(' ', 7) - 7);
    const auto sync = std::find(done.begin(), done.end(), "sync " + temporary);
    // If no sync was noted, the search returns the end, which is not before the rename, so a
    // missing sync fails here too.
    EXPECT_LT(sync, rename) << "renamed before its contents were made durable";
    EXPECT_EQ(files.text("/d/out.txt"), "new\n");
}

TEST(OwnFiles, WhatIsNotTheUsersOwnIsRefusedInOneLine) {
    struct Case {
        std::string name;
        // Spoils the path it is given; it is called for the folder and for the file in turn.
        std::function<void(MemoryFileSystem&, const std::string&)> plant;
        std::string said;  // for the folder /s/games and the file /s/scores
    };
    const auto other = [](MemoryFileSystem& files, const std::string& path) {
        files.setOwner(path, 1001);
    };
    const std::vector<Case> cases = {
        {"a link",
         [](MemoryFileSystem& files, const std::string& path) {
             files.addFolder("/elsewhere");
             files.addFile("/elsewhere/scores", "");
             // The link must lead to the right kind of thing, a folder for "games" and a file for
             // "scores", so that being a link is the only ground for refusal.
             files.addLink(path, path.ends_with("games") ? "/elsewhere" : "/elsewhere/scores");
         },
         "it is a symbolic link"},
        {"another user's", other, "it belongs to another user"},
        {"writable by all",
         [](MemoryFileSystem& files, const std::string& path) { files.setMode(path, 0666); },
         "others may write to it"},
        {"writable by its group",
         [](MemoryFileSystem& files, const std::string& path) { files.setMode(path, 0660); },
         "others may write to it"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        // Owner and mode can be set only on something that exists. For the link the names must be
        // free: a folder record with the same path would be found before the link.
        if (c.name != "a link") {
            files.addFolder("/s/games");
            files.addFile("/s/scores", "");
        }
        c.plant(files, "/s/games");
        c.plant(files, "/s/scores");
        try {
            makeFolders(files, "/s/games");
            ADD_FAILURE() << c.name << " folder was used";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "cannot use the folder /s/games: " + c.said);
        }
        // Neither mode follows a final link, so the refusal has to come out in the same words for
        // reading and for appending.
        for (const OpenMode mode : {OpenMode::readOwn, OpenMode::append}) {
            try {
                openOwn(files, "/s/scores", mode, "read the score table");
                ADD_FAILURE() << c.name << " file was opened";
            } catch (const FileError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "cannot read the score table /s/scores: " + c.said);
            }
        }
    }
    MemoryFileSystem files;
    files.addPipe("/s/scores");
    // A link that leads nowhere gets its own wording, so that the user does not take the folder
    // for one that exists.
    files.addLink("/s/games", "/nowhere");
    EXPECT_THROW(makeFolders(files, "/s/games"), FileError);
    try {
        // No ADD_FAILURE is needed after this call, as the line above has already shown that it
        // throws; the second call only fetches the text.
        makeFolders(files, "/s/games");
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(),
                     "cannot use the folder /s/games: it is a symbolic link to nothing");
    }
    try {
        openOwn(files, "/s/scores", OpenMode::readOwn, "read");
        ADD_FAILURE() << "a pipe was opened";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot read /s/scores: it is not a regular file");
    }
}

// The third argument of makeFolders says how many folders, counted from the end, must be the
// user's own. With 2 that is "/shared/quorb" and "/shared/quorb/games".
TEST(OwnFiles, TheFolderAboveIsCheckedBeforeAnythingIsMadeInIt) {
    MemoryFileSystem files;
    files.addFolder("/home/u/mine");
    files.addLink("/shared/quorb", "/home/u/mine");  // planted by another user
    try {
        makeFolders(files, "/shared/quorb/games", 2);
        ADD_FAILURE() << "the link above was followed";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot use the folder /shared/quorb: it is a symbolic link");
    }
    // Refusing is not enough: nothing may have been made through the link before the check.
    EXPECT_TRUE(files.names("/home/u/mine").empty());
    files.addFolder("/open/quorb");
    files.setMode("/open/quorb", 0777);
    EXPECT_THROW(makeFolders(files, "/open/quorb/games", 2), FileError);
    EXPECT_FALSE(files.exists("/open/quorb/games"));
    // The same open parent as above, now accepted: without the argument only the last folder is
    // checked.
    makeFolders(files, "/open/quorb/games");  // only the folder itself, when asked so
    EXPECT_TRUE(files.exists("/open/quorb/games"));
}

// Time is the memory disk's clock, so the seconds below cost no real waiting. The message has to
// come once, and only when the wait drags on.
TEST(OwnFiles, ALockIsWaitedForAloudAndUntilGivenUp) {
    struct Case {
        std::optional<int> heldFor;  // milliseconds; nothing: for ever
        int givenUpAfter;            // looks; 0: never
        bool locked;
        int said;
    };
    const Case cases[] = {
        {1000, 0, true, 0},            // a moment: nothing said
        {4000, 0, true, 1},            // longer: said once
        {std::nullopt, 50, false, 1},  // an ending signal
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        files.addFile("/s/scores", "");
        if (c.heldFor) {
            files.lockElsewhere("/s/scores", LockKind::exclusive,
                                std::chrono::milliseconds(*c.heldFor));
        } else {
            files.lockElsewhere("/s/scores", LockKind::exclusive);
        }
        std::vector<std::string> said;
        int looks = 0;
        // The second function is asked whether to give up. With 50 it answers no fifty times and
        // yes at the 51st look; with 0 it never does, and the wait ends only because the lock
        // lapses.
        LockWait wait{[&said](const std::string& line) { said.push_back(line); },
                      [&] { return c.givenUpAfter > 0 && ++looks > c.givenUpAfter; }};
        const auto file = files.open("/s/scores", OpenMode::append);
        if (c.locked) {
            lockPatiently(files, *file, LockKind::exclusive, wait);
        } else {
            try {
                lockPatiently(files, *file, LockKind::exclusive, wait);
                ADD_FAILURE() << "locked what another holds";
            } catch (const FileError& error) {
                EXPECT_STREQ(error.what(),
                             "cannot lock /s/scores: gave up waiting for another "
                             "program to let go of it");
            }
        }
        // Stops here on a mismatch, so that the case that failed is not buried under later ones.
        ASSERT_EQ(said.size(), static_cast<std::size_t>(c.said));
        if (!said.empty()) {
            EXPECT_EQ(said[0],
                      "waiting for another program to let go of /s/scores (Ctrl-C gives up)");
        }
    }
}

}  // namespace
}  // namespace quorb
