/*
 * Checks how a chosen game becomes a path, and how a replay's cast and closing lines read. The
 * path tests run on a file system in memory, with score lines written and read back through the
 * storage code, so ranking, permissions and messages are tried together. Two fixtures build on
 * each other: one has just the player's own table, the other adds the machine's table beside it.
 * The later tests need no files: one casts a freshly recorded game, the others fill in results by
 * hand.
 */
#include "replay/replay_source.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "replay/replay_cast.h"
#include "storage/memory_file_system.h"
#include "storage/score_table.h"
#include "support/recorded_game.h"

namespace quorb {
namespace {

// The score is ten times the tithe, so the two agree on the order of the games: a tithe of 9 ranks
// above one of 7. Tests tell entries apart by the recording's name.
ScoreEntry scored(std::int32_t tithe, std::string recording, bool seeded = false) {
    ScoreEntry entry;
    entry.version = "0.1.0";
    entry.ended = "2026-12-24T04:24:51Z";
    entry.tithe = tithe;
    entry.score = tithe * 10;
    entry.ending = Ending::died;
    entry.god = "Crom";
    entry.seedGiven = seeded;
    entry.recording = std::move(recording);
    return entry;
}

// A games folder and a score table in memory.
struct Table {
    void add(const ScoreEntry& entry) { appendScore(files, *places.scores, entry, {}); }
    // Path and refusal are folded into one string to compare. The prefix keeps a message from
    // passing for a path. No MachineTable is given, so ranks count the player's own table.
    std::string chosen(const GameChoice& choice, bool all = false) {
        auto found = recordingPath(files, choice, all, places, {});
        if (const auto* problem = std::get_if<std::string>(&found)) {
            return "refused: " + *problem;
        }
        return std::get<std::filesystem::path>(found).string();
    }
    MemoryFileSystem files;
    Places places{"/u/games", "/u/scores"};
};

GameChoice rank(std::size_t n) { return GameChoice{GameChoice::Kind::rank, {}, n}; }
const GameChoice kLast{GameChoice::Kind::last, {}, 0};

// The entries are added out of order, so a rank taken from the order of the file would fail. By
// tithe the ordinary ones are 9, 7, 5 and 1, which makes ranks 1 to 4; the seeded 50 goes to the
// top only with --all and moves a.quorb to rank 2.
TEST(RecordingPath, ARankIsTheRecordingOfThatLineOfTheScores) {
    Table table;
    table.add(scored(5, "b.quorb"));
    table.add(scored(9, "a.quorb"));
    table.add(scored(50, "seeded.quorb", true));  // ranked apart, unless --all
    table.add(scored(7, "/elsewhere/c.quorb"));
    table.add(scored(1, ""));
    const std::string games = table.places.games->string();
    EXPECT_EQ(table.chosen(rank(1)), games + "/a.quorb");
    EXPECT_EQ(table.chosen(rank(2)), "/elsewhere/c.quorb");  // a path stays a path
    EXPECT_EQ(table.chosen(rank(3)), games + "/b.quorb");
    // An entry without a recording still holds its rank, and is refused only when it is chosen.
    EXPECT_EQ(table.chosen(rank(4)), "refused: rank 4 of quorb-scores has no recording");
    EXPECT_EQ(table.chosen(rank(5)),
              "refused: quorb-scores has no rank 5: it ranks 4 games (1 seeded or debug game is "
              "ranked with --all)");
    EXPECT_EQ(table.chosen(rank(1), true), games + "/seeded.quorb");
    EXPECT_EQ(table.chosen(rank(2), true), games + "/a.quorb");
    EXPECT_EQ(table.chosen(rank(6), true),
              "refused: quorb-scores --all has no rank 6: it ranks 5 games");
}

// Debug games are set apart like seeded ones. With --all the debug game (9) is rank 1 and the
// seeded one (5) rank 2. Adding an ordinary game of 7 gives the plain table its only rank, and the
// note still counts 2 others.
TEST(RecordingPath, ARankPastTheOrdinaryGamesPointsToTheOthersWithAll) {
    Table table;
    table.add(scored(5, "seeded.quorb", true));
    ScoreEntry debug = scored(9, "debug.quorb");
    debug.debug = true;
    table.add(debug);
    EXPECT_EQ(table.chosen(rank(1)),
              "refused: quorb-scores has no rank 1: it ranks 0 games (2 seeded or debug games are "
              "ranked with --all)");
    EXPECT_EQ(table.chosen(rank(1), true), table.places.games->string() + "/debug.quorb");
    EXPECT_EQ(table.chosen(rank(3), true),
              "refused: quorb-scores --all has no rank 3: it ranks 2 games");
    table.add(scored(7, "ordinary.quorb"));
    EXPECT_EQ(table.chosen(rank(1)), table.places.games->string() + "/ordinary.quorb");
    EXPECT_EQ(table.chosen(rank(2)),
              "refused: quorb-scores has no rank 2: it ranks 1 game (2 seeded or debug games are "
              "ranked with --all)");
}

// The machine's table beside the player's own, as the package makes it.
struct Machine : Table {
    Machine() {
        files.addFile(kShared, "", 0664);
        files.setOwner(kShared, 0);
        files.setGroup(kShared, 60);
        table.path = kShared;
        table.group = 60;
        table.user = "alice";
    }
    // The file is written anew with one more line, from its old text, and its owner and group are
    // set again after it.
    void share(ScoreEntry entry, std::string user) {
        entry.user = std::move(user);
        files.addFile(kShared, files.text(kShared) + scoreLine(entry), 0664);
        files.setOwner(kShared, 0);
        files.setGroup(kShared, 60);
    }
    std::string ranked(std::size_t n, bool all = false, bool mine = false) {
        // The table is copied so that --mine holds for this one call and does not stay set for the
        // next.
        MachineTable asked = table;
        asked.mine = mine;
        auto found = recordingPath(files, rank(n), all, places, {}, asked);
        if (const auto* problem = std::get_if<std::string>(&found)) {
            return "refused: " + *problem;
        }
        return std::get<std::filesystem::path>(found).string();
    }
    static inline const std::filesystem::path kShared = "/var/games/quorb/scores";
    MachineTable table;
};

// The ordinary games of the machine's table rank as 90 (bob), 50 and 30 (alice), so rank 1 is
// refused to alice and rank 4 does not exist. With --all the seeded 70 comes in as rank 2.
TEST(RecordingPath, ARankOfTheMachinesTableReplaysOnlyThePlayersOwnGame) {
    Machine machine;
    machine.share(scored(90, "bobs.quorb"), "bob");
    machine.share(scored(50, "mine.quorb"), "alice");
    machine.share(scored(70, "seeded.quorb", true), "alice");
    machine.share(scored(30, "/home/alice/at a path.quorb"), "alice");
    // This goes to the player's own table, not the shared one, so the machine's ranks do not count
    // it and --mine sees nothing else.
    machine.add(scored(5, "own.quorb"));
    const std::string games = machine.places.games->string();
    EXPECT_EQ(machine.ranked(1),
              "refused: rank 1 of quorb-scores is bob's game: its recording is theirs, not yours "
              "to replay");
    EXPECT_EQ(machine.ranked(2), games + "/mine.quorb");
    EXPECT_EQ(machine.ranked(3), "/home/alice/at a path.quorb");
    EXPECT_EQ(machine.ranked(4),
              "refused: quorb-scores has no rank 4: it ranks 3 games (1 seeded or debug game is "
              "ranked with --all)");
    EXPECT_EQ(machine.ranked(2, true), games + "/seeded.quorb");
    EXPECT_EQ(machine.ranked(1, false, true), games + "/own.quorb") << "--mine: the own table";
    EXPECT_EQ(machine.ranked(2, true, true),
              "refused: quorb-scores --mine --all has no rank 2: it ranks 1 game");

    // Only the player's name changes, not the table, and with it who may replay which rank.
    machine.table.user = "bob";
    EXPECT_EQ(machine.ranked(1), games + "/bobs.quorb") << "bob's own game, for bob";
    EXPECT_EQ(machine.ranked(2),
              "refused: rank 2 of quorb-scores is alice's game: its recording is theirs, not "
              "yours to replay");
}

// Three states of the shared file are tried in turn. Absent, it lets the player's own table
// answer. Present with mode 0666, it is refused and nothing stands in for it. With --mine it is
// not read at all, so its bad mode does not matter.
TEST(RecordingPath, WithoutTheMachinesTableARankIsThePlayersOwnAndABadOneIsRefused) {
    Machine machine;
    machine.add(scored(5, "own.quorb"));
    machine.files.remove(Machine::kShared);
    EXPECT_EQ(machine.ranked(1), machine.places.games->string() + "/own.quorb");
    machine.files.addFile(Machine::kShared, scoreLine(scored(9, "x.quorb")), 0666);
    machine.files.setOwner(Machine::kShared, 0);
    machine.files.setGroup(Machine::kShared, 60);
    EXPECT_EQ(machine.ranked(1),
              "refused: cannot read the machine's score table /var/games/quorb/scores: anyone "
              "may write to it");
    EXPECT_EQ(machine.ranked(1, false, true), machine.places.games->string() + "/own.quorb");
}

// The newest is told by the time at the start of the name. Among the .quorb files 2027 is the
// latest; the later names are passed over, as a .txt, a hidden part file and a folder. The files
// hold just "x", so choosing one does not depend on its contents.
TEST(RecordingPath, LastIsTheNewestRecordingOfTheGamesFolder) {
    Table table;
    // An empty games folder and an empty score table have refusals of their own, checked before
    // anything is added.
    EXPECT_EQ(table.chosen(kLast), "refused: no recordings in " + table.places.games->string());
    EXPECT_EQ(table.chosen(rank(1)), "refused: quorb-scores has no rank 1: it ranks 0 games");
    for (const char* name : {"20261224T042451Z-7-died.quorb", "20270101T000000Z-3-left.quorb",
                             "20261231T235959Z-9-quit.quorb", "20280101T000000Z-1-died.txt",
                             ".20290101T000000Z-1.5.part"}) {
        table.files.addFile(*table.places.games / name, "x");
    }
    table.files.addFolder(*table.places.games / "20300101T000000Z-1-died.quorb");
    EXPECT_EQ(table.chosen(kLast),
              (*table.places.games / "20270101T000000Z-3-left.quorb").string());
}

TEST(RecordingPath, SaysWhenNoPlaceIsKnownOrTheTableCannotBeRead) {
    Table table;
    table.places = placesFrom(nullptr, nullptr, nullptr);
    EXPECT_EQ(table.chosen(kLast),
              "refused: no games folder: neither XDG_STATE_HOME nor HOME says where");
    EXPECT_EQ(table.chosen(rank(1)),
              "refused: no score table: neither XDG_DATA_HOME nor HOME says where");
    // A file named outright needs neither folder nor table, so it is found even with no places
    // known.
    EXPECT_EQ(table.chosen(GameChoice{GameChoice::Kind::file, "x/y.quorb", 0}), "x/y.quorb");
    Table unreadable;
    unreadable.files.addFile("/u/scores", "");
    // The score table exists but reading it fails, which must come back as a line for the player
    // and not as an exception.
    unreadable.files.fail(MemoryFileSystem::Operation::read, "scores", EACCES);
    EXPECT_EQ(unreadable.chosen(rank(1)),
              "refused: cannot read the score table /u/scores: Permission denied");
}

// The header of the cast must carry the height the game was recorded at, 40, and a title made from
// the result and the recorded outcome.
TEST(ReplayCast, AGameRecordedOnATallScreenIsCastAtItsHeightAndNamesItsGod) {
    testing::AnsweringKeys keys;
    Recording recording = testing::recordGame(keys, 655, {}, 40);
    const Cast cast = castRecording(recording);
    EXPECT_TRUE(cast.result.inStep) << cast.result.why;
    EXPECT_EQ(cast.text.substr(0, cast.text.find('\n')),
              "{\"version\": 2, \"width\": 80, \"height\": 40, \"timestamp\": 1798086291, "
              "\"title\": \"quorb: " +
                  cast.result.god + ", the Amulet offered, seed 655 (tithe " +
                  std::to_string(recording.outcome->tithe) + ", score " +
                  std::to_string(recording.outcome->score) + ")\"}");
    EXPECT_FALSE(cast.result.god.empty());
    // recordGame reads a key every 250 ms: the last event comes a second after the last
    // key's time, with the closing lines.
    const std::size_t lastLine = cast.text.rfind('\n', cast.text.size() - 2);
    // The times are in milliseconds and the cast writes seconds, so 61250 becomes 61.250. The
    // padding to three digits matters for a remainder such as 7, which has to read .007.
    const std::uint32_t last = recording.keys.back().milliseconds + kClosingPause;
    char expected[32];
    std::snprintf(expected, sizeof expected, "[%u.%03u, ", last / 1000, last % 1000);
    // Just the start of the last event is compared, its time; the text it shows is left open.
    EXPECT_EQ(cast.text.substr(lastLine + 1, std::string(expected).size()), expected);
}

// The results are filled in by hand, as no game is replayed here. Of the keys only their number
// matters, for the "of 340".
TEST(StepText, SaysWhereAReplayWentOutOfStepAndWhichVersionsMet) {
    Recording recording;
    recording.version = "0.1.0";
    recording.keys.resize(340);
    ReplayResult result;
    result.inStep = true;
    EXPECT_EQ(stepText(result, recording, "0.1.0"), "in step");
    result.inStep = false;
    result.firstMismatch = 12;
    result.why = "the game stood elsewhere when it read key 12";
    EXPECT_EQ(stepText(result, recording, "0.1.0"),
              "out of step at key 12 of 340: the game stood elsewhere when it read key 12");
    // Without a first mismatch the place becomes the end. The version passed next also differs
    // from the recording's, which adds the note with both; the call before had equal versions and
    // no note.
    result.firstMismatch.reset();
    result.why = "it ended died, not left";
    EXPECT_EQ(stepText(result, recording, "0.2.0"),
              "out of step at the end: it ended died, not left (recorded by quorb 0.1.0, "
              "replayed by 0.2.0)");
}

// The reason in why is set but must not show up in these lines, unlike in stepText.
TEST(EndLine, SaysHowAReplayEnded) {
    Recording recording;
    recording.version = "0.1.0";
    recording.keys.resize(1025);
    ReplayResult result;
    result.inStep = true;
    EXPECT_EQ(endLine(result, recording, std::nullopt), "replay ended: in step (1025 keys)");
    EXPECT_EQ(endLine(result, recording, 300), "replay ended: quit at key 300 of 1025");
    result.inStep = false;
    result.firstMismatch = 6;
    result.why = "the game stood elsewhere when it read key 6";
    EXPECT_EQ(endLine(result, recording, std::nullopt),
              "replay ended: out of step at key 6 of 1025");
    EXPECT_EQ(stepPlace(result, recording), "out of step at key 6 of 1025");
    // The player quit at key 5, before the mismatch at key 6, and the line speaks of quitting
    // alone.
    EXPECT_EQ(endLine(result, recording, 5), "replay ended: quit at key 5 of 1025");
    result.firstMismatch.reset();
    EXPECT_EQ(endLine(result, recording, std::nullopt), "replay ended: out of step at the end");
    // A single key checks the singular form.
    recording.keys.resize(1);
    result.inStep = true;
    EXPECT_EQ(endLine(result, recording, std::nullopt), "replay ended: in step (1 key)");
}

}  // namespace
}  // namespace quorb
