#include "record/keeper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "storage/memory_file_system.h"
#include "storage/recording.h"
#include "storage/score_table.h"
#include "support/barbarians.h"
#include "support/recorded_game.h"
#include "support/test_game.h"

namespace quorb {
namespace {

const std::filesystem::path kGames = "/home/u/.local/state/quorb/games";
const std::filesystem::path kScores = "/home/u/.local/share/quorb/scores";
const std::chrono::system_clock::time_point kEnded{std::chrono::seconds(1798086291)};

KeepSettings person() {
    KeepSettings settings;
    settings.personAtKeys = true;
    settings.places = Places{kGames, kScores};
    return settings;
}

Recording header(std::uint32_t seed = 77, bool seedGiven = false) {
    Recording recording = testing::recordingHeader(seed);
    recording.seedGiven = seedGiven;
    return recording;
}

// The summary of a game of the Barbarians' Crom that ended so, with a tithe of that much.
GameSummary summary(Ending ending, std::int32_t tithe) {
    testing::TestGame t;
    testing::setUpBarbarians(t.game);
    t.game.stage = Stage::quest;
    t.game.devotee.score = tithe * 10;
    t.game.devotee.turn = 100;
    t.game.devotee.dungeonLevel = 5;
    return summaryOf(t.game, ending);
}

// A line of the table for a game played before, better or worse.
std::string earlier(std::int32_t tithe, bool seeded, const std::string& recording) {
    ScoreEntry entry;
    entry.ended = "2026-12-2" + std::to_string(tithe % 10) + "T00:00:00Z";
    entry.tithe = tithe;
    entry.score = tithe * 10;
    entry.god = "Anu";
    entry.seed = 1;
    entry.seedGiven = seeded;
    entry.recording = recording;
    return scoreLine(entry);
}

TEST(RecordKeeper, AScoredGameIsRecordedScoredAndRanked) {
    MemoryFileSystem files;
    RecordKeeper keeper(files, person(), header());
    keeper.add({0, "l", 1});
    keeper.add({250, "h", 2});
    keeper.finish(summary(Ending::died, 213), kEnded);

    EXPECT_TRUE(keeper.problems().empty());
    const std::string name = "20261224T042451Z-77-died.quorb";
    EXPECT_EQ(files.names(kGames), std::vector<std::string>{name});
    const ParsedRecording parsed = parseRecording(files.text(kGames / name));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 2U);
    EXPECT_EQ(parsed.recording->outcome, (Outcome{Ending::died, 2130, 213, 100, 5}));

    const ScoreTable table = readScores(files, kScores);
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
    ASSERT_TRUE(keeper.kept()->standing);
    EXPECT_EQ(keeper.kept()->standing->rank, 1U);
    EXPECT_EQ(keeper.kept()->standing->games, 1U);
    EXPECT_TRUE(keeper.kept()->standing->ordinary);
}

TEST(RecordKeeper, AGameRanksAmongTheGamesOfItsContest) {
    MemoryFileSystem files;
    files.addFile(kScores, earlier(500, false, "a.quorb") + earlier(300, false, "b.quorb") +
                               earlier(100, false, "c.quorb") + earlier(900, true, "d.quorb") +
                               earlier(40, true, "e.quorb"));
    {
        RecordKeeper keeper(files, person(), header());
        keeper.finish(summary(Ending::offered, 200), kEnded);
        const std::optional<ScoreStanding>& standing = keeper.kept()->standing;
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->rank, 3U);
        EXPECT_EQ(standing->games, 4U);  // the seeded games are ranked apart
        EXPECT_TRUE(standing->ordinary);
        EXPECT_EQ(standing->best.tithe, 500);
        EXPECT_EQ(standing->entry.tithe, 200);
    }
    {
        RecordKeeper keeper(files, person(), header(78, true));
        keeper.finish(summary(Ending::quit, 0), kEnded);
        const std::optional<ScoreStanding>& standing = keeper.kept()->standing;
        ASSERT_TRUE(standing);
        EXPECT_FALSE(standing->ordinary);
        EXPECT_EQ(standing->rank, 3U);
        EXPECT_EQ(standing->games, 3U);
        EXPECT_EQ(standing->best.tithe, 900);
    }
    {
        GameSummary debug = summary(Ending::died, 950);
        debug.debug = true;
        RecordKeeper keeper(files, person(), header(79));
        keeper.finish(debug, kEnded);
        EXPECT_FALSE(keeper.kept()->standing->ordinary);
        EXPECT_EQ(keeper.kept()->standing->rank, 1U);
        EXPECT_EQ(keeper.kept()->standing->games, 4U);
    }
    EXPECT_EQ(readScores(files, kScores).entries.size(), 8U);
}

TEST(RecordKeeper, AGameLeftOrCutShortIsRecordedButNotScored) {
    for (const Ending ending : {Ending::left, Ending::interrupted}) {
        MemoryFileSystem files;
        RecordKeeper keeper(files, person(), header());
        keeper.finish(summary(ending, 0), kEnded);
        const std::string name =
            "20261224T042451Z-77-" + std::string(endingName(ending)) + ".quorb";
        EXPECT_EQ(files.names(kGames), std::vector<std::string>{name});
        EXPECT_FALSE(files.exists(kScores));
        ASSERT_TRUE(keeper.kept());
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
        EXPECT_TRUE(files.names(kGames).empty());
        EXPECT_FALSE(files.exists(kScores));
        EXPECT_FALSE(keeper.kept());
    }
    {  // keys from a pipe: nothing at all
        MemoryFileSystem files;
        KeepSettings script = person();
        script.personAtKeys = false;
        RecordKeeper keeper(files, script, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        EXPECT_FALSE(files.exists("/home"));
        EXPECT_FALSE(keeper.kept());
    }
    {  // QUORB_RECORD for a script: the recording there, no score
        MemoryFileSystem files;
        files.addFolder("/tmp");
        KeepSettings script = person();
        script.personAtKeys = false;
        script.recordTo = "/tmp/game.quorb";
        RecordKeeper keeper(files, script, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        EXPECT_EQ(files.names("/tmp"), std::vector<std::string>{"game.quorb"});
        EXPECT_FALSE(files.exists("/home"));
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
        EXPECT_EQ(readScores(files, kScores).entries.at(0).recording, "/tmp/game.quorb");
        EXPECT_EQ(keeper.kept()->recording, std::filesystem::path("/tmp/game.quorb"));
    }
    {  // QUORB_RECORD empty: no recording, the score as ever
        MemoryFileSystem files;
        KeepSettings settings = person();
        settings.recordTo = "";
        RecordKeeper keeper(files, settings, header());
        keeper.finish(summary(Ending::died, 5), kEnded);
        EXPECT_FALSE(files.exists(kGames));
        EXPECT_EQ(readScores(files, kScores).entries.at(0).recording, "");
        EXPECT_FALSE(keeper.kept()->recording);
    }
}

TEST(RecordKeeper, WhatCannotBeSavedBecomesOneLineAndThePlayGoesOn) {
    struct Case {
        std::string name;
        std::function<void(MemoryFileSystem&, KeepSettings&)> setUp;
        std::string problem;
        bool recorded;
        bool scored;
    };
    const std::string part = (kGames / ".20261224T042451Z-77.4242.part").string();
    const std::vector<Case> cases = {
        {"a file where the state folder should be",
         [](MemoryFileSystem& files, KeepSettings&) {
             files.addFile("/home/u/.local/state/quorb", "x");
         },
         "cannot make the folder " + kGames.string() + ": Not a directory", false, true},
        {"a full disk under the recording",
         [](MemoryFileSystem& files, KeepSettings&) {
             files.fail(MemoryFileSystem::Operation::write, ".part", ENOSPC, -1);
         },
         "cannot record the game in " + part + ": No space left on device", false, true},
        {"a recording that cannot be synced",
         [](MemoryFileSystem& files, KeepSettings&) {
             files.fail(MemoryFileSystem::Operation::sync, ".part", EIO);
         },
         "cannot record the game in " + part + ": Input/output error", false, true},
        {"a score table that cannot be written",
         [](MemoryFileSystem& files, KeepSettings&) {
             files.fail(MemoryFileSystem::Operation::write, "scores", ENOSPC);
         },
         "cannot write the score table " + kScores.string() + ": No space left on device", true,
         false},
        {"a score table that cannot be read",
         [](MemoryFileSystem& files, KeepSettings&) {
             files.fail(MemoryFileSystem::Operation::read, "scores", EACCES, -1);
         },
         "cannot read the score table " + kScores.string() + ": Permission denied", true, false},
        {"no place for the games",
         [](MemoryFileSystem&, KeepSettings& settings) { settings.places.games.reset(); },
         "cannot record the game: neither XDG_STATE_HOME nor HOME says where", false, true},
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
        EXPECT_EQ(keeper.problems(), std::vector<std::string>{c.problem}) << c.name;
        ASSERT_TRUE(keeper.kept()) << c.name;
        EXPECT_EQ(keeper.kept()->recording.has_value(), c.recorded) << c.name;
        EXPECT_EQ(keeper.kept()->standing.has_value(), c.scored) << c.name;
        if (files.exists(kGames)) {
            for (const std::string& name : files.names(kGames)) {
                EXPECT_FALSE(name.ends_with(".part")) << c.name << ": " << name << " was left";
            }
        }
    }
}

TEST(RecordKeeper, PruningKeepsTheNewestAndWhatTheScoresName) {
    MemoryFileSystem files;
    for (int i = 0; i < 105; ++i) {
        files.addFile(kGames / ("20261101T000" + std::to_string(100 + i) + "Z-1-died.quorb"), "x");
    }
    const std::string named = "20261101T000100Z-1-died.quorb";  // the oldest of all
    files.addFile(kScores, earlier(7, false, named));
    files.addFile(kGames / "notes.txt", "kept");
    RecordKeeper keeper(files, person(), header());
    keeper.finish(summary(Ending::died, 3), kEnded);
    const std::vector<std::string> left = files.names(kGames);
    EXPECT_EQ(left.size(), 102U);  // the newest 100, the one the table names, the notes
    EXPECT_EQ(left.front(), named);
    EXPECT_EQ(left.at(1), "20261101T000106Z-1-died.quorb");
    EXPECT_NE(std::find(left.begin(), left.end(), "20261224T042451Z-77-died.quorb"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "notes.txt"), left.end());
}

TEST(RecordKeeper, WhatDeadGamesLeftIsCompletedBeforeTheNextOne) {
    testing::AnsweringKeys answers;
    Recording played = testing::recordGame(answers, 2, {"-p", "b", "-a", "c"});
    played.keys.resize(30);
    played.outcome.reset();
    std::string cut = formatRecording(played);
    cut += "key 9";  // the line being written when the game died
    MemoryFileSystem files;
    files.addFile(kGames / ".20261224T000000Z-2.999.part", cut, 0600);
    files.addFile(kGames / ".20261224T000000Z-3.7.part", cut, 0600);  // its game still plays
    files.addLiveProcess(7);
    files.addFile(kGames / ".20261224T000000Z-4.998.part", cut, 0600);
    files.lockElsewhere(kGames / ".20261224T000000Z-4.998.part", LockKind::exclusive);
    files.addFile(kGames / ".20261224T000000Z-5.997.part", "garbage", 0600);

    RecordKeeper keeper(files, person(), header());
    EXPECT_TRUE(keeper.problems().empty());
    std::vector<std::string> names = files.names(kGames);
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  ".20261224T000000Z-3.7.part", ".20261224T000000Z-4.998.part",
                  ".20261224T042451Z-77.4242.part", "20261224T042451Z-2-interrupted.quorb"}));
    const ParsedRecording parsed =
        parseRecording(files.text(kGames / "20261224T042451Z-2-interrupted.quorb"));
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 30U);
    ASSERT_TRUE(parsed.recording->outcome);
    EXPECT_EQ(parsed.recording->outcome->ending, Ending::interrupted);
}

}  // namespace
}  // namespace quorb
