/*
 * Tests the start-up against a fake kernel and a file system in memory, so no real privilege is
 * needed. FakeCredentials keeps the ids, applies the permission rule to each change and writes the
 * changes and lookups into a journal; WatchedFiles adds its opens to the same journal, which lets
 * a test check the order across both. Tests plant a fault or change the ids first, then call
 * startUp and look at the result, the ids left and the journal.
 */
#include "privilege/start_up.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <vector>

#include "storage/memory_file_system.h"

namespace quorb {
namespace {

constexpr std::uint32_t kPlayer = 1000;
constexpr std::uint32_t kGames = 60;
const std::filesystem::path kTable = "/var/games/quorb/scores";

// The kernel's rules for an unprivileged process (a privileged one may set any id), with
// faults to plant, and a journal of the calls in order.
class FakeCredentials : public Credentials {
  public:
    Ids users{kPlayer, kPlayer, kPlayer};
    Ids groups{kPlayer, kGames, kGames};  // as a setgid games start leaves them
    bool refuseSet = false;               // setresgid fails
    bool ignoreSaved = false;             // setresgid "succeeds" but leaves the saved id
    // std::less<> lets find() take the string_view of groupNamed without building a string.
    std::map<std::string, std::uint32_t, std::less<>> groupNames{{"games", kGames}};
    std::vector<std::string> calls;

    // Reading ids leaves no line in the journal, so the expected lists hold only changes, lookups
    // and opens.
    Ids userIds() override { return users; }
    Ids groupIds() override { return groups; }
    int setGroupIds(const Ids& ids) override {
        calls.push_back("setresgid");
        if (refuseSet) {
            return EPERM;
        }
        // All three ids are checked before any is stored, so a refused call changes nothing, as
        // with the real setresgid.
        for (const std::uint32_t id : {ids.real, ids.effective, ids.saved}) {
            if (!allowed(id)) {
                return EPERM;
            }
        }
        // Read before the assignment below overwrites it: with the fault planted, the default ids
        // end as 1000, 1000, 60.
        const std::uint32_t saved = groups.saved;
        groups = ids;
        if (ignoreSaved) {
            groups.saved = saved;
        }
        return 0;
    }
    int setEffectiveGroup(std::uint32_t group) override {
        calls.push_back("setegid " + std::to_string(group));
        if (!allowed(group)) {
            return EPERM;
        }
        groups.effective = group;
        return 0;
    }
    std::optional<std::uint32_t> groupNamed(std::string_view name) override {
        calls.push_back("getgrnam " + std::string(name));
        const auto found = groupNames.find(name);
        return found == groupNames.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<std::string> userName(std::uint32_t user) override {
        calls.push_back("getpwuid " + std::to_string(user));
        if (user == kPlayer) {
            return "alice";
        }
        return std::nullopt;
    }

  private:
    // An unprivileged process may switch only to an id it already holds. With groups 1000, 60, 60
    // it may take 60; once all three are 1000, group 60 is refused, which is what the proof in
    // dropGroup relies on.
    bool allowed(std::uint32_t id) const {
        return users.effective == 0 || id == groups.real || id == groups.effective ||
               id == groups.saved;
    }
};

// A memory file system whose every open the fake's journal sees, so that the order shows.
class WatchedFiles : public MemoryFileSystem {
  public:
    // Keeps a reference to the caller's journal, so the credentials must be declared before the
    // files and outlive them.
    explicit WatchedFiles(std::vector<std::string>& calls) : calls_(calls) {}
    std::unique_ptr<OpenFile> open(const std::filesystem::path& path, OpenMode mode) override {
        calls_.push_back("open " + path.string());
        return MemoryFileSystem::open(path, mode);
    }

  private:
    std::vector<std::string>& calls_;
};

// A table as start-up accepts it: owned by the superuser, writable by the games group and not by
// others.
void addTable(MemoryFileSystem& files) {
    files.addFile(kTable, "", 0664);
    files.setOwner(kTable, 0);
    files.setGroup(kTable, kGames);
}

TEST(StartUp, TheTableIsOpenedWithTheGroupThenTheGroupIsGoneForGood) {
    FakeCredentials credentials;
    WatchedFiles files(credentials.calls);
    addTable(files);
    const StartUp started = startUp(credentials, files, kTable);
    EXPECT_FALSE(started.refusal);
    EXPECT_FALSE(started.shared.problem);
    EXPECT_TRUE(started.shared.file);
    EXPECT_EQ(credentials.groups, (Ids{kPlayer, kPlayer, kPlayer}));
    // setegid is tried once although both the effective and the saved group were 60, since
    // dropGroup skips a saved id equal to the effective one.
    EXPECT_EQ(credentials.calls,
              (std::vector<std::string>{"getgrnam games", "open " + kTable.string(), "setresgid",
                                        "setegid 60"}))
        << "the table first, then the drop, then the proof that games cannot be taken back";
    EXPECT_EQ(playerName(credentials), "alice");
}

TEST(StartUp, ARefusedTableIsOneLineAndTheGroupIsGoneAllTheSame) {
    FakeCredentials credentials;
    MemoryFileSystem files;
    addTable(files);
    // Write permission for everyone is the one thing changed from the table that the test above
    // accepts.
    files.setMode(kTable, 0666);
    const StartUp started = startUp(credentials, files, kTable);
    EXPECT_FALSE(started.refusal) << "the game plays";
    EXPECT_FALSE(started.shared.file);
    EXPECT_EQ(started.shared.problem.value_or(""),
              "cannot use the machine's score table /var/games/quorb/scores: anyone may write to "
              "it");
    EXPECT_EQ(credentials.groups, (Ids{kPlayer, kPlayer, kPlayer}));
}

TEST(StartUp, ADropThatFailsOrLeavesAGroupBehindStopsQuorb) {
    struct Case {
        std::string what;
        std::function<void(FakeCredentials&)> fault;
        std::string refusal;
    };
    const std::string cannot = "cannot give up the group it was started with: ";
    const Case cases[] = {
        {"setresgid refused", [](FakeCredentials& c) { c.refuseSet = true; },
         cannot + "Operation not permitted"},
        {"the saved group kept", [](FakeCredentials& c) { c.ignoreSaved = true; },
         cannot + "it is still held"},
        {"set-user-ID", [](FakeCredentials& c) { c.users.effective = 0; },
         "refusing to run set-user-ID: quorb may be set-group-ID games only"},
        {"set-user-ID, saved", [](FakeCredentials& c) { c.users.saved = 5; },
         "refusing to run set-user-ID: quorb may be set-group-ID games only"},
    };
    for (const Case& c : cases) {
        // Each case gets fresh credentials, so no fault carries over to the next.
        FakeCredentials credentials;
        c.fault(credentials);
        MemoryFileSystem files;
        addTable(files);
        const StartUp started = startUp(credentials, files, kTable);
        EXPECT_EQ(started.refusal.value_or(""), c.refusal) << c.what;
        // In the first two cases the table was opened before the drop failed and is let go again;
        // in the set-user-ID cases it was never opened.
        EXPECT_FALSE(started.shared.file) << c.what << ": no descriptor is kept";
    }
}

// A kernel that lets the old group be taken back (as one would for a process with
// CAP_SETGID) is caught by the test that follows the drop.
class LenientCredentials : public FakeCredentials {
  public:
    // Takes any group without asking allowed(). The drop itself still works and reads back as 1000
    // three times, so only the attempt to take back 60 gives the kernel away.
    int setEffectiveGroup(std::uint32_t group) override {
        groups.effective = group;
        return 0;
    }
};

TEST(StartUp, AGroupThatCouldBeTakenBackStopsQuorb) {
    LenientCredentials credentials;
    MemoryFileSystem files;
    // No table path, so nothing but the drop can refuse.
    const StartUp started = startUp(credentials, files, std::nullopt);
    EXPECT_EQ(started.refusal.value_or(""),
              "cannot give up the group it was started with: group 60 could be taken back");
}

TEST(StartUp, WithoutTheGroupOrATableNothingChanges) {
    FakeCredentials credentials;
    // With all three groups equal, startUp neither looks up the games group nor opens the table,
    // and dropGroup has no differing group to try.
    credentials.groups = {kPlayer, kPlayer, kPlayer};
    WatchedFiles files(credentials.calls);
    addTable(files);
    const StartUp plain = startUp(credentials, files, kTable);
    EXPECT_FALSE(plain.refusal || plain.shared.file || plain.shared.problem);
    EXPECT_EQ(credentials.calls, (std::vector<std::string>{"setresgid"}))
        << "a quorb not started with the group (from its build tree) leaves the table alone, "
           "and has nothing to take back";

    FakeCredentials root;
    // All user ids are equal, so this is a superuser's own run and not a set-user-ID start.
    root.users = {0, 0, 0};
    root.groups = {0, 0, 0};
    const StartUp superuser = startUp(root, files, kTable);
    EXPECT_FALSE(superuser.shared.file) << "the superuser's build-tree quorb too";

    // Keeps the default groups 1000, 60, 60: it is the missing path, not the ids, that leaves the
    // table out here.
    FakeCredentials noTable;
    const StartUp none = startUp(noTable, files, std::nullopt);
    EXPECT_FALSE(none.refusal || none.shared.file || none.shared.problem);
    EXPECT_EQ(noTable.groups, (Ids{kPlayer, kPlayer, kPlayer})) << "dropped all the same";
    EXPECT_EQ(noTable.calls, (std::vector<std::string>{"setresgid", "setegid 60"}));
}

TEST(StartUp, TheSuperuserKeepsWhatItIs) {
    FakeCredentials root;
    root.users = {0, 0, 0};
    // Started with the games group by the superuser: the drop goes through, and dropGroup returns
    // before the attempt to take 60 back, which would succeed for user 0.
    root.groups = {0, kGames, kGames};
    MemoryFileSystem files;
    const StartUp started = startUp(root, files, std::nullopt);
    EXPECT_FALSE(started.refusal) << "root can take any group back: that proves nothing";
    EXPECT_EQ(root.groups, (Ids{0, 0, 0}));
}

TEST(StartUp, ThePlayersNameIsThePasswordDatabasesForTheRealUser) {
    FakeCredentials credentials;
    EXPECT_EQ(playerName(credentials), "alice");
    // The fake knows a name only for user 1000, so playerName falls back to the number as text.
    credentials.users = {4321, 4321, 4321};
    EXPECT_EQ(playerName(credentials), "4321") << "no name in the database";
    EXPECT_EQ(credentials.calls.back(), "getpwuid 4321");
}

}  // namespace
}  // namespace quorb
