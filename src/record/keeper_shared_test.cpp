/*
 * Checks how a finished game reaches the machine's shared score table beside the player's own, and
 * what is reported when either cannot take it. Each test builds a Machine around the text the
 * shared table holds at first, changes its settings or files where the case needs it, then plays
 * one-key games through a real RecordKeeper. The results are read from the keeper's kept() and
 * problems() and from the bytes left in the in-memory files. Adding a score closes the shared
 * file, so a Machine can share one game only.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "record/keeper.h"
#include "storage/memory_file_system.h"
#include "storage/score_table.h"
#include "storage/shared_table.h"
#include "support/game_summaries.h"
#include "support/recorded_game.h"

namespace quorb {
namespace {

const std::filesystem::path kGames = "/home/u/.local/state/quorb/games";
const std::filesystem::path kScores = "/home/u/.local/share/quorb/scores";
const std::filesystem::path kTable = "/var/games/quorb/scores";
constexpr std::uint32_t kGamesGroup = 60;
// A fixed end time, so that the lines written do not depend on the clock.
const std::chrono::system_clock::time_point kEnded{std::chrono::seconds(1798086291)};

// A line of the machine's table for another user's game.
std::string theirs(std::int32_t tithe, const std::string& user, bool seeded = false) {
    // The tithe also sets the score and the last digit of the day: 500 gives a score of 5000 and
    // 2026-12-20, 7 gives 70 and 2026-12-27. An empty user makes a line that the shared table
    // counts as damaged.
    ScoreEntry entry;
    entry.ended = "2026-12-2" + std::to_string(tithe % 10) + "T00:00:00Z";
    entry.tithe = tithe;
    entry.score = tithe * 10;
    entry.god = "Anu";
    entry.seed = 1;
    entry.seedGiven = seeded;
    entry.recording = "x.quorb";
    entry.user = user;
    return scoreLine(entry);
}

// The player's files in memory and the machine's table as start-up opens it.
struct Machine {
    // The table must be in place, with its owner, group and mode, before openSharedTable looks at
    // it. Tests may still change settings afterwards, because play hands them to a new keeper each
    // time.
    explicit Machine(const std::string& held) {
        files.addFile(kTable, held, 0664);
        files.setOwner(kTable, 0);
        files.setGroup(kTable, kGamesGroup);
        shared = openSharedTable(files, kTable, kGamesGroup);
        settings.personAtKeys = true;
        settings.places = Places{kGames, kScores};
        // Points into this same Machine, so a copy of it would go on using the first one's table.
        settings.shared = &shared;
        settings.user = "alice";
    }
    // Plays one game that ended so, of that tithe, seeded or not, and keeps it.
    RecordKeeper play(Ending ending, std::int32_t tithe, bool seeded = false) {
        // The seed differs as well as the flag, but it is seedGiven that puts a game among the
        // seeded ones.
        Recording header = testing::recordingHeader(seeded ? 78 : 77);
        header.seedGiven = seeded;
        RecordKeeper keeper(files, settings, header);
        keeper.add({0, "l", 1});
        keeper.finish(testing::barbarianSummary(ending, tithe), kEnded);
        // The keeper still refers to files, so the Machine must outlive it.
        return keeper;
    }
    MemoryFileSystem files;
    SharedTable shared;
    KeepSettings settings;
};

TEST(SharedScores, AScoredGameGoesToBothTablesAndOnlyTheMachinesNamesItsPlayer) {
    // The game of 213 falls between the ordinary 500 and 100, making it second of three. The 900
    // would push it to third if seeded games were not set apart.
    const std::string held = theirs(500, "bob") + theirs(100, "carol") + theirs(900, "bob", true);
    Machine machine(held);
    // A tab, an equals sign and a line break would each split the field or the line if written
    // raw. The table must hold them as \t, \x3d and \n, so the whole name stays one value on one
    // line.
    machine.settings.user = "eve\tuser=root\nforged";
    const RecordKeeper keeper = machine.play(Ending::died, 213);
    EXPECT_EQ(keeper.problems(), std::vector<std::string>{});

    const ScoreTable own = readScores(machine.files, kScores, {});
    ASSERT_EQ(own.entries.size(), 1U);
    EXPECT_EQ(own.entries[0].user, "") << "a player's own table names no one";
    const std::string ownText = machine.files.text(kScores);
    EXPECT_EQ(ownText.find("user="), std::string::npos);

    const std::string text = machine.files.text(kTable);
    ASSERT_TRUE(text.starts_with(held)) << "nothing cut";
    // Built from the player's own line, so this also shows that the two lines differ in the user
    // alone.
    ScoreEntry expected = own.entries[0];
    expected.user = machine.settings.user;
    EXPECT_EQ(text.substr(held.size()), scoreLine(expected)) << "one line, with the user's name";
    EXPECT_NE(text.find("\tuser=eve\\tuser\\x3droot\\nforged\n"), std::string::npos) << text;

    const KeptGame& kept = *keeper.kept();
    ASSERT_TRUE(kept.standing && kept.shared);
    EXPECT_EQ(kept.standing->rank, 1U);
    EXPECT_EQ(kept.standing->games, 1U);
    EXPECT_EQ(kept.shared->rank, 2U);
    EXPECT_EQ(kept.shared->games, 3U) << "the seeded game is ranked apart";
    EXPECT_EQ(kept.shared->around.at(0).entry.user, "bob");
    EXPECT_EQ(kept.shared->entry, expected);
    EXPECT_FALSE(machine.shared.file) << "one line a game: the table is closed after it";
}

TEST(SharedScores, SeededGamesAreRankedApartOnTheMachineToo) {
    // Only 900 and 40 are in the same contest as the seeded 200, which is therefore second of
    // three; the ordinary 500 is left out.
    Machine machine(theirs(500, "bob") + theirs(900, "bob", true) + theirs(40, "carol", true));
    const RecordKeeper keeper = machine.play(Ending::offered, 200, true);
    ASSERT_TRUE(keeper.kept()->shared);
    EXPECT_FALSE(keeper.kept()->shared->ordinary);
    EXPECT_EQ(keeper.kept()->shared->rank, 2U);
    EXPECT_EQ(keeper.kept()->shared->games, 3U);
}

TEST(SharedScores, AGameNotScoredOrNotAPersonsWritesNeitherTable) {
    // Neither ending is a reckoned one, so the keeper does not get as far as addScores, and the
    // player's table is not even created.
    for (const Ending ending : {Ending::left, Ending::interrupted}) {
        const std::string held = theirs(500, "bob");
        Machine machine(held);
        const RecordKeeper keeper = machine.play(ending, 10);
        EXPECT_EQ(keeper.problems(), std::vector<std::string>{});
        EXPECT_EQ(machine.files.text(kTable), held);
        EXPECT_FALSE(machine.files.exists(kScores));
        EXPECT_FALSE(keeper.kept()->shared);
    }
    Machine piped(theirs(500, "bob"));
    // The ending is one that would be scored, so the missing person is what keeps the table
    // unchanged.
    piped.settings.personAtKeys = false;
    piped.play(Ending::died, 213);
    EXPECT_EQ(piped.files.text(kTable), theirs(500, "bob")) << "no person at the keys";
}

TEST(SharedScores, ARefusedTableIsOneLineWhenAGameIsScoredAndTheOwnTableIsKept) {
    Machine machine("");
    // Puts the table in the state of one refused at start-up: no open file, and a problem that
    // says why.
    machine.shared.file.reset();
    machine.shared.problem =
        "cannot use the machine's score table /var/games/quorb/scores: anyone may write to it";
    // The refusal is brought up only when a score is to be added, so leaving the game says
    // nothing. The problem stays in shared, and the second game on the same Machine reports it.
    const RecordKeeper quitter = machine.play(Ending::left, 0);
    EXPECT_EQ(quitter.problems(), std::vector<std::string>{}) << "nothing would have been added";
    const RecordKeeper keeper = machine.play(Ending::died, 213);
    EXPECT_EQ(keeper.problems(),
              std::vector<std::string>{"cannot use the machine's score table "
                                       "/var/games/quorb/scores: anyone may write to it; the "
                                       "score was not added"});
    EXPECT_TRUE(keeper.kept()->standing);
    EXPECT_FALSE(keeper.kept()->shared);
    EXPECT_EQ(readScores(machine.files, kScores, {}).entries.size(), 1U);
}

TEST(SharedScores, DamagedLinesAreOneLineAndStayWhereTheyAre) {
    // The three damaged lines are the garbage, the line without a user and the tail with no line
    // break. Only the 500 is left to rank against, so 213 is second of two.
    const std::string held = theirs(500, "bob") + "garbage\n" + theirs(7, "") + "cut sh";
    Machine machine(held);
    const RecordKeeper keeper = machine.play(Ending::died, 213);
    EXPECT_EQ(keeper.problems(),
              std::vector<std::string>{
                  "the machine's score table /var/games/quorb/scores: 3 damaged lines skipped"});
    const std::string text = machine.files.text(kTable);
    // The cut tail is first closed with a line break; otherwise the new line would run on from it
    // and be lost as well.
    EXPECT_TRUE(text.starts_with(held + "\n")) << text;
    ASSERT_TRUE(keeper.kept()->shared);
    EXPECT_EQ(keeper.kept()->shared->rank, 2U);
    EXPECT_EQ(keeper.kept()->shared->games, 2U);
}

TEST(SharedScores, EachTableFailsAloneAndSaysSo) {
    {
        Machine noHome("");
        // With no places there is no own table to read and so no standing, yet addScores still
        // goes on to the machine's table.
        noHome.settings.places = Places{};
        const RecordKeeper keeper = noHome.play(Ending::died, 213);
        EXPECT_FALSE(keeper.kept()->standing);
        ASSERT_TRUE(keeper.kept()->shared) << "the machine's table without the player's own";
        EXPECT_EQ(keeper.kept()->shared->rank, 1U);
        EXPECT_TRUE(noHome.files.text(kTable).ends_with("\tuser=alice\n"));
    }
    {
        Machine full(theirs(500, "bob"));
        // Only writes under /var/games fail, so the recording and the player's own table, both
        // under /home, are kept and the one problem is about the shared table.
        full.files.fail(MemoryFileSystem::Operation::write, "/var/games", ENOSPC);
        const RecordKeeper keeper = full.play(Ending::died, 213);
        EXPECT_EQ(keeper.problems(),
                  std::vector<std::string>{"cannot write the score table /var/games/quorb/scores: "
                                           "No space left on device; the score was not added"});
        EXPECT_EQ(full.files.text(kTable), theirs(500, "bob")) << "the line absent, not cut";
        EXPECT_TRUE(keeper.kept()->standing);
        EXPECT_FALSE(keeper.kept()->shared);
    }
}

}  // namespace
}  // namespace quorb
