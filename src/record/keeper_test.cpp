/*
 * Checks what a RecordKeeper leaves behind when a game ends: a recording, a line in the score
 * table, a standing, and a line for whatever failed. The games run against a MemoryFileSystem,
 * which a test first fills with files, links, locks or failures. Building a keeper already
 * completes the leftovers of dead games and opens this game's hidden .part file; add takes the
 * keys, and finish files the recording and the score. After that, problems and kept tell what came
 * of it. Where keepers share a file system, what one leaves is where the next begins.
 */
#include "record/keeper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "record/recording_file.h"
#include "storage/memory_file_system.h"
#include "storage/recording.h"
#include "storage/score_table.h"
#include "support/game_summaries.h"
#include "support/recorded_game.h"
#include "support/score_lines.h"

namespace quorb {
namespace {

// Both places lie under /home, so a test can show that neither was touched by asking whether /home
// exists at all.
const std::filesystem::path kGames = "/home/u/.local/state/quorb/games";
const std::filesystem::path kScores = "/home/u/.local/share/quorb/scores";
// In UTC this is 2026-12-24T04:24:51Z, the time expected in the score line's ended field.
const std::chrono::system_clock::time_point kEnded{std::chrono::seconds(1798086291)};

KeepSettings person() {
    KeepSettings settings;
    // With this false, a game leaves no score and is recorded only where recordTo says.
    settings.personAtKeys = true;
    settings.places = Places{kGames, kScores};
    return settings;
}

// The names in the games folder, but for the lock that games ending together share.
std::vector<std::string> namesIn(const MemoryFileSystem& files) {
    std::vector<std::string> names = files.names(kGames);
    // Hidden .part and .damaged names stay in the list, so a temporary file left behind shows up
    // as an extra name.
    std::erase(names, ".lock");
    return names;
}

// A given seed moves the game out of the ordinary contest into the one that seeded and debug games
// share. The seed is also part of the recording's name, so keepers on one file system take
// different seeds.
Recording header(std::uint32_t seed = 77, bool seedGiven = false) {
    Recording recording = testing::recordingHeader(seed);
    recording.seedGiven = seedGiven;
    return recording;
}

GameSummary summary(Ending ending, std::int32_t tithe) {
    return testing::barbarianSummary(ending, tithe);
}

// A line of the table for a game played before, better or worse.
std::string earlier(std::int32_t tithe, bool seeded, const std::string& recording) {
    return testing::earlierScoreLine(tithe, seeded, recording);
}

TEST(RecordKeeper, AScoredGameIsRecordedScoredAndRanked) {
    MemoryFileSystem files;
    RecordKeeper keeper(files, person(), header());
    keeper.add({0, "l", 1});
    keeper.add({250, "h", 2});
    keeper.finish(summary(Ending::died, 213), kEnded);

    EXPECT_TRUE(keeper.problems().empty());
    // Time, seed and the word for the ending. The time comes first and in fixed width, so sorting
    // by name sorts by age.
    const std::string name = "20261224T042451Z-77-died.quorb";
    EXPECT_EQ(namesIn(files), std::vector<std::string>{name});
    const ParsedRecording parsed = parseRecording(files.text(kGames / name));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 2U);
    // The order is that of outcomeOf: ending, score, tithe, turns, deepest.
    EXPECT_EQ(parsed.recording->outcome, (Outcome{Ending::died, 2130, 213, 100, 5}));

    const ScoreTable table = readScores(files, kScores, {});
    ASSERT_EQ(table.entries.size(), 1U);
    const ScoreEntry& line = table.entries.front();
    EXPECT_EQ(line.recording, name);
    EXPECT_EQ(line.ended, "2026-12-24T04:24:51Z");
    EXPECT_EQ(line.tithe, 213);
    EXPECT_EQ(line.ending, Ending::died);
    EXPECT_EQ(line.god, "Crom");
    EXPECT_EQ(line.rank, "Plunderess");

    ASSERT_TRUE(keeper.kept());
    EXPECT_EQ(keeper.kept()->seed, 77U);
    EXPECT_EQ(keeper.kept()->recording, kGames / name);
    // Tells whether "quorb-replay last" would open this game; it would, as the folder holds no
    // other recording.
    EXPECT_TRUE(keeper.kept()->newestInFolder);
    ASSERT_TRUE(keeper.kept()->standing);
    EXPECT_EQ(keeper.kept()->standing->rank, 1U);
    EXPECT_EQ(keeper.kept()->standing->games, 1U);
    EXPECT_TRUE(keeper.kept()->standing->ordinary);
    ASSERT_EQ(keeper.kept()->standing->around.size(), 1U);
    // With no other game in the table, the only row is the game's own. Whole entries are compared,
    // so the standing must carry the very line that the table holds.
    EXPECT_EQ(keeper.kept()->standing->around[0], (RankedScore{1, line}));
}

TEST(RecordKeeper, AGameRanksAmongTheGamesOfItsContest) {
    MemoryFileSystem files;
    // Three ordinary games (500, 300, 100) and two seeded ones (900, 40). The blocks below share
    // this table and each adds its own game, so their order matters to the counts.
    files.addFile(kScores, earlier(500, false, "a.quorb") + earlier(300, false, "b.quorb") +
                               earlier(100, false, "c.quorb") + earlier(900, true, "d.quorb") +
                               earlier(40, true, "e.quorb"));
    {
        RecordKeeper keeper(files, person(), header());
        keeper.finish(summary(Ending::offered, 200), kEnded);
        // A reference into what the keeper holds, so it may not be used after the keeper's block
        // ends.
        const std::optional<ScoreStanding>& standing = keeper.kept()->standing;
        ASSERT_TRUE(standing);
        // 200 comes after 500 and 300 and before 100: third of four.
        EXPECT_EQ(standing->rank, 3U);
        EXPECT_EQ(standing->games, 4U);  // the seeded games are ranked apart
        EXPECT_TRUE(standing->ordinary);
        EXPECT_EQ(standing->around.at(0).entry.tithe, 500);  // the best
        EXPECT_EQ(standing->entry.tithe, 200);
    }
    {
        RecordKeeper keeper(files, person(), header(78, true));
        keeper.finish(summary(Ending::quit, 0), kEnded);
        const std::optional<ScoreStanding>& standing = keeper.kept()->standing;
        ASSERT_TRUE(standing);
        EXPECT_FALSE(standing->ordinary);
        // This contest now holds 900, 40 and the new 0; the 200 added by the block above has no
        // part in it.
        EXPECT_EQ(standing->rank, 3U);
        EXPECT_EQ(standing->games, 3U);
        EXPECT_EQ(standing->around.at(0).entry.tithe, 900);
    }
    {
        GameSummary debug = summary(Ending::died, 950);
        // The seed was not given, so the debug flag alone puts this game outside the ordinary
        // contest. There its 950 beats 900, 40 and the 0 of the block above: first of four.
        debug.debug = true;
        RecordKeeper keeper(files, person(), header(79));
        keeper.finish(debug, kEnded);
        EXPECT_FALSE(keeper.kept()->standing->ordinary);
        EXPECT_EQ(keeper.kept()->standing->rank, 1U);
        EXPECT_EQ(keeper.kept()->standing->games, 4U);
    }
    EXPECT_EQ(readScores(files, kScores, {}).entries.size(), 8U);
}

TEST(RecordKeeper, AScoredGameBringsTheRowsAroundItInItsContest) {
    struct Case {
        std::string name;
        std::vector<std::int32_t> ordinary;  // the tithes of games played before
        std::vector<std::int32_t> seeded;
        bool seedGiven;  // this game's
        std::size_t rank;
        std::size_t games;
        // The rows expected around the game. In these cases they are the best game and a run of
        // four that contains this one, shifted where the table ends. For rank 6 of 12 the run is 4
        // to 7, for rank 20 of 20 it is 17 to 20, and near the top it joins the best as ranks 1 to
        // 5.
        std::vector<std::size_t> ranks;
        std::vector<std::int32_t> tithes;
    };
    const std::vector<Case> cases = {
        {"rank 1 of 1", {}, {}, false, 1, 1, {1}, {500}},
        {"rank 1 of 12",
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110},
         {},
         false,
         1,
         12,
         {1, 2, 3, 4, 5},
         {500, 110, 100, 90, 80}},
        {"rank 3 of 11",
         {1000, 900, 100, 90, 80, 70, 60, 50, 40, 30},
         {},
         false,
         3,
         11,
         {1, 2, 3, 4, 5},
         {1000, 900, 500, 100, 90}},
        {"the last of 20",
         {510, 520, 530, 540, 550, 560, 570, 580, 590, 600, 610, 620, 630, 640, 650, 660, 670, 680,
          690},
         {},
         false,
         20,
         20,
         {1, 17, 18, 19, 20},
         {690, 530, 520, 510, 500}},
        {"the middle of 12",
         {1000, 900, 800, 700, 600, 400, 300, 200, 100, 90, 80},
         {},
         false,
         6,
         12,
         {1, 4, 5, 6, 7},  // one more above than below
         {1000, 700, 600, 500, 400}},
        {"a seeded game among the seeded and debug games only",
         {5000, 800},
         {700, 600, 400, 300},
         true,
         3,
         5,
         {1, 2, 3, 4, 5},
         {700, 600, 500, 400, 300}},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        std::string table;
        // Some cases list their tithes rising and others falling, so a ranking that relied on the
        // order of the table's lines would fail.
        for (const std::int32_t tithe : c.ordinary) {
            table += earlier(tithe, false, "o.quorb");
        }
        for (const std::int32_t tithe : c.seeded) {
            table += earlier(tithe, true, "s.quorb");
        }
        files.addFile(kScores, table);
        RecordKeeper keeper(files, person(), header(77, c.seedGiven));
        // No earlier game in these cases has a tithe of 500, so the expected ranks do not depend
        // on how a tie is broken.
        keeper.finish(summary(Ending::died, 500), kEnded);
        ASSERT_TRUE(keeper.kept() && keeper.kept()->standing) << c.name;
        const ScoreStanding& standing = *keeper.kept()->standing;
        std::vector<std::size_t> ranks;
        std::vector<std::int32_t> tithes;
        for (const RankedScore& row : standing.around) {
            ranks.push_back(row.rank);
            tithes.push_back(row.entry.tithe);
            EXPECT_EQ(row.entry.seedGiven, c.seedGiven) << c.name << ": another contest's game";
            // Both sides must be true or both false: the game's entry stands in the row with its
            // own rank and in no other, which catches a window numbered one off.
            EXPECT_EQ(row.entry == standing.entry, row.rank == standing.rank) << c.name;
        }
        EXPECT_EQ(ranks, c.ranks) << c.name;
        EXPECT_EQ(tithes, c.tithes) << c.name;
        EXPECT_EQ(standing.rank, c.rank) << c.name;
        EXPECT_EQ(standing.games, c.games) << c.name;
    }
}

TEST(RecordKeeper, AGameLeftOrCutShortIsRecordedButNotScored) {
    for (const Ending ending : {Ending::left, Ending::interrupted}) {
        MemoryFileSystem files;
        RecordKeeper keeper(files, person(), header());
        keeper.finish(summary(ending, 0), kEnded);
        const std::string name =
            "20261224T042451Z-77-" + std::string(endingName(ending)) + ".quorb";
        EXPECT_EQ(namesIn(files), std::vector<std::string>{name});
        // The table must not merely lack a line: its file must not have been made.
        EXPECT_FALSE(files.exists(kScores));
        ASSERT_TRUE(keeper.kept());
        // A game that is recorded but not scored has a kept value without a standing, so callers
        // must test the two separately.
        EXPECT_FALSE(keeper.kept()->standing);
        EXPECT_EQ(keeper.kept()->recording, kGames / name);
    }
}

TEST(RecordKeeper, WhatIsKeptDependsOnWhoPlaysAndOnQuorbRecord) {
    {  // a game that never got past the choice of a god
        MemoryFileSystem files;
        RecordKeeper keeper(files, person(), header());
        GameSummary none;
        keeper.finish(none, kEnded);
        // The hidden file opened when the keeper was built must be gone as well, since namesIn
        // would list it.
        EXPECT_TRUE(namesIn(files).empty());
        EXPECT_FALSE(files.exists(kScores));
        EXPECT_FALSE(keeper.kept());
    }
    {  // keys from a pipe: nothing at all
        MemoryFileSystem files;
        KeepSettings script = person();
        script.personAtKeys = false;
        RecordKeeper keeper(files, script, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        // Asking for /home covers the games folder and the table at once, down to an empty folder
        // made on the way.
        EXPECT_FALSE(files.exists("/home"));
        EXPECT_FALSE(keeper.kept());
    }
    {  // QUORB_RECORD for a script: the recording there, no score
        MemoryFileSystem files;
        // The folder has to be there beforehand: a recordTo path in a missing folder is reported
        // as a problem, and the folder is not made.
        files.addFolder("/tmp");
        KeepSettings script = person();
        script.personAtKeys = false;
        script.recordTo = "/tmp/game.quorb";
        RecordKeeper keeper(files, script, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        EXPECT_EQ(files.names("/tmp"), std::vector<std::string>{"game.quorb"});
        EXPECT_FALSE(files.exists("/home"));
        // Empty although a recording was written, because no person was at the keys.
        EXPECT_FALSE(keeper.kept());
    }
    {  // QUORB_RECORD for a person: scored, the line naming the path; the folder untouched
        MemoryFileSystem files;
        files.addFolder("/tmp");
        KeepSettings settings = person();
        settings.recordTo = "/tmp/game.quorb";
        RecordKeeper keeper(files, settings, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        EXPECT_FALSE(files.exists(kGames));
        // The table holds the full path here, whereas a game in the games folder is entered by its
        // bare name.
        EXPECT_EQ(readScores(files, kScores, {}).entries.at(0).recording, "/tmp/game.quorb");
        EXPECT_EQ(keeper.kept()->recording, std::filesystem::path("/tmp/game.quorb"));
        EXPECT_FALSE(keeper.kept()->newestInFolder) << "quorb-replay last would not find it";
    }
    {  // QUORB_RECORD a pipe: written as it is, never replaced
        MemoryFileSystem files;
        files.addPipe("/tmp/pipe");
        KeepSettings settings = person();
        settings.recordTo = "/tmp/pipe";
        RecordKeeper keeper(files, settings, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        EXPECT_TRUE(keeper.problems().empty());
        // This looks at the path itself. Finding a regular file would mean that the pipe had been
        // replaced, as a rename over it would do.
        EXPECT_EQ(files.linkStatus("/tmp/pipe").kind, FileStatus::Kind::other);
        EXPECT_EQ(files.names("/tmp"), std::vector<std::string>{"pipe"});
        EXPECT_FALSE(keeper.kept()->recording);  // nothing there to watch again
        EXPECT_EQ(readScores(files, kScores, {}).entries.at(0).recording, "");
    }
    {  // QUORB_RECORD a link the user made: the file it names is written, the link stays
        MemoryFileSystem files;
        files.addFile("/tmp/real.quorb", "old");
        // The target is relative, so it is resolved from the link's own folder and means
        // /tmp/real.quorb.
        files.addLink("/tmp/link", "real.quorb");
        KeepSettings settings = person();
        settings.recordTo = "/tmp/link";
        RecordKeeper keeper(files, settings, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        EXPECT_TRUE(keeper.problems().empty());
        EXPECT_EQ(files.linkStatus("/tmp/link").kind, FileStatus::Kind::link);
        // The text "old" is no recording, so a successful parse shows that the link's target was
        // rewritten.
        EXPECT_TRUE(parseRecording(files.text("/tmp/real.quorb")).recording);
        EXPECT_EQ(files.names("/tmp"), (std::vector<std::string>{"link", "real.quorb"}));
    }
    {  // QUORB_RECORD empty: no recording, the score as ever
        MemoryFileSystem files;
        KeepSettings settings = person();
        settings.recordTo = "";
        RecordKeeper keeper(files, settings, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        EXPECT_FALSE(files.exists(kGames));
        EXPECT_EQ(readScores(files, kScores, {}).entries.at(0).recording, "");
        EXPECT_FALSE(keeper.kept()->recording);
    }
}

TEST(RecordKeeper, WhatCannotBeSavedBecomesOneLineAndThePlayGoesOn) {
    struct Case {
        std::string name;
        // Spoils the file system or the settings. It has to run before the keeper is built,
        // because building one already works in the games folder.
        std::function<void(MemoryFileSystem&, KeepSettings&)> setUp;
        std::string problem;
        // The recording and the score fail independently: in each case below exactly one of these
        // two is false.
        bool recorded;
        bool scored;
    };
    // The name a recording has while it is being written: time, seed and process id, with a
    // leading dot and .part at the end.
    const std::string part = (kGames / ".20261224T042451Z-77.4242.part").string();
    const std::string lost = "this game's recording was not kept: ";
    const std::vector<Case> cases = {
        {"a file where the state folder should be",
         [](MemoryFileSystem& files, KeepSettings&) {
             // A plain file one level above the games folder keeps that folder from being made.
             // The score table lies under .local/share and is not affected.
             files.addFile("/home/u/.local/state/quorb", "x");
         },
         lost + "cannot make the folder " + kGames.string() + ": Not a directory", false, true},
        {"a full disk under the recording",
         [](MemoryFileSystem& files, KeepSettings&) {
             files.fail(MemoryFileSystem::Operation::write, ".part", ENOSPC, -1);
         },
         lost + "cannot record the game in " + part + ": No space left on device", false, true},
        {"a recording that cannot be synced",
         [](MemoryFileSystem& files, KeepSettings&) {
             // The sync alone fails here, yet the recording counts as not kept, since its bytes
             // may not have reached the disk.
             files.fail(MemoryFileSystem::Operation::sync, ".part", EIO);
         },
         lost + "cannot record the game in " + part + ": Input/output error", false, true},
        {"a score table that cannot be written",
         [](MemoryFileSystem& files, KeepSettings&) {
             files.fail(MemoryFileSystem::Operation::write, "scores", ENOSPC);
         },
         "cannot write the score table " + kScores.string() +
             ": No space left on device; the score was not added",
         true, false},
        {"a score table that cannot be read",
         [](MemoryFileSystem& files, KeepSettings&) {
             // A missing table is treated as an empty one, as the first test shows, so a read can
             // fail only if there is a table to read.
             files.addFile(kScores, earlier(5, false, "a.quorb"));
             files.fail(MemoryFileSystem::Operation::read, "scores", EACCES, -1);
         },
         "cannot read the score table " + kScores.string() +
             ": Permission denied; the score was not added",
         true, false},
        {"no place for the games",
         [](MemoryFileSystem&, KeepSettings& settings) { settings.places.games.reset(); },
         lost + "neither XDG_STATE_HOME nor HOME says where", false, true},
        {"QUORB_RECORD in a folder that is not there",
         [](MemoryFileSystem&, KeepSettings& settings) { settings.recordTo = "/gone/game.quorb"; },
         lost + "cannot record the game in /gone/game.quorb: No such file or directory", false,
         true},
        {"no place for the scores",
         [](MemoryFileSystem&, KeepSettings& settings) { settings.places.scores.reset(); },
         "cannot add the score: neither XDG_DATA_HOME nor HOME says where", true, false},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        KeepSettings settings = person();
        c.setUp(files, settings);
        RecordKeeper keeper(files, settings, header());
        keeper.add({0, "l", 1});
        keeper.finish(summary(Ending::died, 9), kEnded);
        // Comparing the whole list also rules out a second line where the same failure could
        // strike more than once during a game.
        EXPECT_EQ(keeper.problems(), std::vector<std::string>{c.problem}) << c.name;
        ASSERT_TRUE(keeper.kept()) << c.name;
        EXPECT_EQ(keeper.kept()->recording.has_value(), c.recorded) << c.name;
        EXPECT_EQ(keeper.kept()->standing.has_value(), c.scored) << c.name;
        // In some cases the games folder could not be made or was not used, and then there is
        // nothing to list.
        if (files.exists(kGames)) {
            for (const std::string& name : namesIn(files)) {
                EXPECT_FALSE(name.ends_with(".part")) << c.name << ": " << name << " was left";
            }
        }
    }
}

// The name of an older game's recording, the i-th second of 1 November.
std::string older(int i, const std::string& ending = "died") {
    // Adding 100 and dropping the first digit pads to two digits: 65 gives minute 101, cut to 01,
    // and second 105, cut to 05, so the name starts 20261101T000105Z. This holds for i below 3600.
    std::string start = "20261101T00" + std::to_string(100 + i / 60).substr(1) +
                        std::to_string(100 + i % 60).substr(1) + "Z";
    return start + "-1-" + ending + ".quorb";
}

TEST(RecordKeeper, PruningKeepsTheNewestAndWhatTheScoresName) {
    MemoryFileSystem files;
    // With the game about to end there are 106 recordings. The newest 100 are that game and
    // numbers 6 to 104; number 0 is spared because the table names it, so 1 to 5 are removed.
    for (int i = 0; i < 105; ++i) {
        files.addFile(kGames / older(i), "x");
    }
    const std::string named = older(0);  // the oldest of all
    files.addFile(kScores, earlier(7, false, named));
    // Not of the program's own naming: neither counted nor removed.
    for (const char* name :
         {"notes.txt", "001-keep-me.quorb", "best-help-1.quorb", "99999999T999999Z-1-died.quorb"}) {
        files.addFile(kGames / name, "kept");
    }
    RecordKeeper keeper(files, person(), header());
    keeper.finish(summary(Ending::died, 3), kEnded);
    const std::vector<std::string> left = namesIn(files);
    EXPECT_EQ(left.size(), 105U);  // the newest 100, the one the table names, the four others
    EXPECT_EQ(std::count(left.begin(), left.end(), named), 1);
    // Numbers 5 and 6 are the two sides of the limit: the newest to go and the oldest to stay for
    // its age.
    EXPECT_EQ(std::count(left.begin(), left.end(), older(5)), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), older(6)), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), "20261224T042451Z-77-died.quorb"), 1);
    // The name beginning 99999999 would sort after this one, so finding this one last shows that
    // the other is not taken for a recording.
    EXPECT_EQ(listRecordings(files, kGames).back(), kGames / "20261224T042451Z-77-died.quorb");
}

TEST(RecordKeeper, TheGameJustEndedIsNeverPrunedNorANameTheTableHoldsGivenAgain) {
    MemoryFileSystem files;
    // A clock set back: a hundred recordings newer than the game about to end.
    for (int i = 0; i < 100; ++i) {
        // Dropping four characters removes the year, so 20261101T000000Z becomes 20301101T000000Z.
        files.addFile(kGames / ("2030" + older(i).substr(4)), "x");
    }
    // The table names this game's name, whose file is gone.
    files.addFile(kScores, earlier(7, false, "20261224T042451Z-77-left.quorb"));
    RecordKeeper keeper(files, person(), header());
    keeper.finish(summary(Ending::left, 0), kEnded);
    EXPECT_TRUE(keeper.problems().empty());
    ASSERT_TRUE(keeper.kept()->recording);
    // A line in the table must go on meaning its own game, so a name it holds counts as taken even
    // when no file bears it, and this game gets the suffix -2.
    EXPECT_EQ(keeper.kept()->recording, kGames / "20261224T042451Z-77-left-2.quorb");
    EXPECT_FALSE(keeper.kept()->newestInFolder) << "quorb-replay last would open another";
    EXPECT_TRUE(files.exists(*keeper.kept()->recording));
    // This game is the oldest of 101 and would be the one to go if age alone decided.
    EXPECT_EQ(listRecordings(files, kGames).size(), 101U);
}

TEST(RecordKeeper, AFolderLockedByAnotherGameIsWaitedForAloud) {
    struct Case {
        std::optional<std::chrono::seconds> heldFor;  // nothing: for ever
        bool signal;                                  // an ending signal once the wait is said
    };
    for (const Case& c : {Case{std::chrono::seconds(3), false}, Case{std::nullopt, true}}) {
        MemoryFileSystem files;
        KeepSettings settings = person();
        std::vector<std::string> said;
        settings.waiting.say = [&said](const std::string& line) { said.push_back(line); };
        // Turns true only after the wait has been announced, so the second case gives up in the
        // middle of waiting. The lambdas refer to said, which is declared before the keeper and so
        // outlives it.
        settings.waiting.givenUp = [&] { return c.signal && !said.empty(); };
        RecordKeeper keeper(files, settings, header());
        keeper.add({0, "l", 1});
        // Locked only after the keeper is built, so that the wait falls in finish and not in the
        // constructor.
        files.lockElsewhere(kGames / ".lock", LockKind::exclusive, c.heldFor);
        keeper.finish(summary(Ending::died, 9), kEnded);
        // The wait is announced once, however long it lasts.
        ASSERT_EQ(said.size(), 1U);
        EXPECT_EQ(said[0], "waiting for another program to let go of " + kGames.string() +
                               "/.lock (Ctrl-C gives up)");
        if (!c.signal) {
            EXPECT_TRUE(keeper.problems().empty());
            EXPECT_TRUE(keeper.kept()->standing);
            continue;
        }
        // Filing the recording and adding the score both depend on this lock, so giving up loses
        // both, and a single line says so.
        EXPECT_EQ(keeper.problems(),
                  std::vector<std::string>{
                      "cannot lock " + kGames.string() +
                      "/.lock: gave up waiting for another program to let go of it; the "
                      "recording is left for the next game to finish; the score was not added"});
        EXPECT_FALSE(files.exists(kScores));
        // What was played is left for the next start, which finishes it once the lock goes.
        const std::filesystem::path part = kGames / ".20261224T042451Z-77.4242.part";
        // The key added above as {0, "l", 1}: its time, the letter as hexadecimal 6c, and the last
        // number in eight digits. The newline on each side makes sure that a whole line was
        // written.
        EXPECT_NE(files.text(part).find("\nkey 0 6c 00000001\n"), std::string::npos)
            << files.text(part);
        // A hold of zero seconds frees the lock, so the next keeper need not wait.
        files.lockElsewhere(kGames / ".lock", LockKind::exclusive, std::chrono::seconds(0));
        RecordKeeper next(files, person(), header(78));
        EXPECT_TRUE(next.problems().empty());
        // The leftover is gone and no recording took its place: replaying its single key reaches
        // no choice of god, so completeInterrupted removes it. The first keeper must have let go
        // of the file by then, since a locked leftover is passed over.
        EXPECT_EQ(namesIn(files), std::vector<std::string>{".20261224T042451Z-78.4242.part"});
    }
}

// A game of the Barbarians (or, without arguments, of the title's choice) cut short after
// `keys` keys, as a leftover holds it.
std::string leftover(std::size_t keys,
                     std::vector<std::string> arguments = {"-p", "b", "-a", "c"}) {
    testing::AnsweringKeys answers;
    // Played with seed 2, which is why the completed recording is named with 2 whatever number the
    // leftover's file name holds.
    Recording played = testing::recordGame(answers, 2, std::move(arguments));
    // Cuts from the end, provided the game took at least this many keys; otherwise resize would
    // pad it with default ones.
    played.keys.resize(keys);
    played.outcome.reset();
    std::string cut = formatRecording(played);
    cut += "key 9";  // the line being written when the game died
    return cut;
}

TEST(RecordKeeper, WhatDeadGamesLeftIsCompletedBeforeTheNextOne) {
    // Leftovers 2, 3 and 8 share this text, so only the lock and the owner can account for their
    // different fates.
    const std::string cut = leftover(30);
    MemoryFileSystem files;
    files.addFile(kGames / ".20261224T000000Z-2.999.part", cut, 0600);
    // Locked: its game still plays, whatever its process id.
    files.addFile(kGames / ".20261224T000000Z-3.4242.part", cut, 0600);
    files.lockElsewhere(kGames / ".20261224T000000Z-3.4242.part", LockKind::exclusive);
    files.addFile(kGames / ".20261224T000000Z-5.997.part", "garbage", 0600);
    files.addFile(kGames / ".20261224T000000Z-6.996.part", leftover(0, {}), 0600);  // at the title
    files.addFile("/elsewhere/victim", "precious");
    files.addLink(kGames / ".20261224T000000Z-7.995.part", "/elsewhere/victim");
    files.addFile(kGames / ".20261224T000000Z-8.994.part", cut, 0600);
    files.setOwner(kGames / ".20261224T000000Z-8.994.part", 1001);

    RecordKeeper keeper(files, person(), header());
    const std::string folder = kGames.string() + "/";
    // The lines follow the order of the folder's list. Leftovers 3 and 6 have none: a locked one
    // is skipped, and one in which no god was chosen is removed without a word.
    EXPECT_EQ(keeper.problems(),
              (std::vector<std::string>{
                  "kept the damaged recording of a game that ended unfinished as " + folder +
                      ".20261224T000000Z-5.997.damaged: not a quorb recording",
                  "cannot finish the recording " + folder +
                      ".20261224T000000Z-7.995.part: it is a symbolic link",
                  "cannot finish the recording " + folder +
                      ".20261224T000000Z-8.994.part: it belongs to another user",
              }));
    // Leftover 2 has become the finished recording, 5 is renamed, 6 is gone, and 3, 7 and 8 are as
    // they were. The file with 77 belongs to this keeper, whose game is still open. Hidden names
    // come first because a dot sorts before digits.
    EXPECT_EQ(namesIn(files),
              (std::vector<std::string>{
                  ".20261224T000000Z-3.4242.part", ".20261224T000000Z-5.997.damaged",
                  ".20261224T000000Z-7.995.part", ".20261224T000000Z-8.994.part",
                  ".20261224T042451Z-77.4242.part", "20261224T042451Z-2-interrupted.quorb"}));
    EXPECT_EQ(files.text("/elsewhere/victim"), "precious");
    // The time and the seed come from the recording's header; the leftover's own name says
    // 000000Z.
    const std::filesystem::path made = kGames / "20261224T042451Z-2-interrupted.quorb";
    EXPECT_EQ(files.status(made).mode, 0600U);
    const ParsedRecording parsed = parseRecording(files.text(made));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    // The half-written "key 9" at the end is dropped and does not count as a thirty-first key.
    EXPECT_EQ(parsed.recording->keys.size(), 30U);
    ASSERT_TRUE(parsed.recording->outcome);
    EXPECT_EQ(parsed.recording->outcome->ending, Ending::interrupted);

    // Once completed, a leftover is gone: the next start completes nothing again.
    keeper.finish(GameSummary{}, kEnded);
    RecordKeeper next(files, person(), header(78));
    // Leftover 5 is not tried again, because its .damaged name no longer marks it as temporary,
    // and 3 is still locked and so still silent.
    EXPECT_EQ(next.problems().size(), 2U);  // the link and the other user's, as before
    EXPECT_EQ(listRecordings(files, kGames).size(), 1U);
}

TEST(RecordKeeper, KeyTimesNeverGoBack) {
    using std::chrono::milliseconds;
    EXPECT_EQ(keyTime(milliseconds(1500)), 1500U);
    // A negative time becomes 0; converted straight to an unsigned number it would turn into a
    // huge one.
    EXPECT_EQ(keyTime(milliseconds(-5)), 0U);
    // Fifty days are 4,320,000,000 milliseconds, more than 32 bits can hold. The result stops at
    // the largest value, where wrapping round would give 25,032,704, a time earlier than the keys
    // before it.
    EXPECT_EQ(keyTime(std::chrono::hours(24 * 50)), 4294967295U);  // past 49.7 days
}

}  // namespace
}  // namespace quorb
