/*
 * Checks the lines printed after a game, in full for each kind of opening and by the first
 * sentence for variations of rank, count and wording. keptInFolder gives a game with a recording
 * and no standing, and each test adds the player's own standing, the machine's, or both. The game
 * helper fills the score rows, whose layout is pinned here together with the sentences.
 */
#include "play/after_game.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

// With this value the command uses the bare name quorb-replay; the test that passes a path instead
// expects that path in the command.
const ReplayProgram kOnPath{true, std::nullopt};

// The score is ten times the tithe, so 213 is listed beside 2130. The ending is left at its
// default, which the rows show as "died".
ScoreEntry game(std::int32_t tithe, std::string god) {
    ScoreEntry entry;
    entry.tithe = tithe;
    entry.score = tithe * 10;
    entry.turns = 812;
    entry.deepest = 14;
    entry.god = std::move(god);
    entry.profession = "Barbarian";
    entry.seed = 4242;
    entry.ended = "2026-12-24T04:24:51Z";
    return entry;
}

// Neither standing is set, so as it is this game takes the "not scored" branch. Being the newest
// in its folder, its recording is named "last" in the command and not by its path.
KeptGame keptInFolder() {
    KeptGame kept;
    kept.seed = 77;
    kept.recording = "/home/u/.local/state/quorb/games/20261224T042451Z-77-died.quorb";
    kept.newestInFolder = true;
    return kept;
}

TEST(AfterGame, AGameNotScoredSaysSoThenTheSeedAndTheReplay) {
    KeptGame kept = keptInFolder();
    EXPECT_EQ(afterGameLines(kept, kOnPath), (std::vector<std::string>{
                                                 "This game was not scored.",
                                                 "This game's seed was 77.",
                                                 "Watch it again: quorb-replay last",
                                             }));
    // newestInFolder stays true, so this shows that the missing recording alone removes the last
    // line.
    kept.recording.reset();
    EXPECT_EQ(afterGameLines(kept, kOnPath), (std::vector<std::string>{
                                                 "This game was not scored.",
                                                 "This game's seed was 77.",
                                             }))
        << "nothing to watch without a recording";
}

TEST(AfterGame, TheScoreListAroundTheGameWithTheGameMarked) {
    KeptGame kept = keptInFolder();
    ScoreStanding standing;
    // The rank does two jobs: it is worded as "3rd" in the sentence and selects the row that gets
    // the '*'. It must match the rank given to that row in around, or no row would be marked.
    standing.rank = 3;
    standing.games = 11;
    standing.entry = game(213, "Crom");
    standing.around = {{1, game(4000, "Mitra")},
                       {2, game(900, "Set")},
                       {3, standing.entry},
                       {4, game(120, "Crom")},
                       {5, game(7, "Set")}};
    kept.standing = standing;
    EXPECT_EQ(afterGameLines(kept, ReplayProgram{false, "/work/build/quorb-replay"}),
              (std::vector<std::string>{
                  "Your tithe of 213 points is your 3rd best of 11.",
                  "Rank   Tithe Score Ending God, profession  Turns Lvl Seed Date",
                  "   1    4000 40000 died   Mitra, Barbarian   812  14 4242 2026-12-24",
                  "   2     900  9000 died   Set, Barbarian     812  14 4242 2026-12-24",
                  "   3 *   213  2130 died   Crom, Barbarian    812  14 4242 2026-12-24",
                  "   4     120  1200 died   Crom, Barbarian    812  14 4242 2026-12-24",
                  "   5       7    70 died   Set, Barbarian     812  14 4242 2026-12-24",
                  "This game's seed was 77.",
                  "Watch it again: /work/build/quorb-replay last",
              }));

    // A table anyone may have written to: its text never reaches the terminal raw.
    kept.standing->around[0].entry.god = "\x1b]0;owned\a";
    EXPECT_EQ(afterGameLines(kept, kOnPath).at(2),
              "   1    4000 40000 died   ?]0;owned?, Barbarian   812  14 4242 2026-12-24");
}

TEST(AfterGame, TheRankInWordsThatAgreeWithTheCount) {
    struct Case {
        std::size_t rank;
        std::size_t games;
        bool ordinary;
        std::int32_t tithe;
        std::string said;
    };
    // The cases cover the first game of each kind, a best that is not called "1st best", one point
    // against none or many, and 112, which takes "th" although it ends in 2.
    const Case cases[] = {
        {1, 1, true, 1, "This was your 1st game on the score list: a tithe of 1 point."},
        {1, 1, false, 50, "This was your 1st seeded or debug game: a tithe of 50 points."},
        {1, 12, true, 4000, "Your tithe of 4000 points is your best of 12."},
        {1, 2, false, 0, "Your tithe of 0 points is your best of 2 seeded or debug games."},
        {3, 11, true, 213, "Your tithe of 213 points is your 3rd best of 11."},
        {2, 2, false, 9, "Your tithe of 9 points is your 2nd best of 2 seeded or debug games."},
        {20, 20, true, 1, "Your tithe of 1 point is your 20th best of 20."},
        {112, 300, false, 5,
         "Your tithe of 5 points is your 112th best of 300 seeded or debug games."},
    };
    for (const Case& c : cases) {
        KeptGame kept = keptInFolder();
        ScoreStanding standing;
        standing.rank = c.rank;
        standing.games = c.games;
        standing.ordinary = c.ordinary;
        standing.entry = game(c.tithe, "Crom");
        // The sentence goes by the standing's ordinary flag, but the "S" in the row goes by the
        // entry's seedGiven, so the two have to be set to agree.
        standing.entry.seedGiven = !c.ordinary;
        standing.around = {{c.rank, standing.entry}};
        kept.standing = standing;
        const std::vector<std::string> lines = afterGameLines(kept, kOnPath);
        // The five are the sentence, the header, the single row, the seed and the replay command.
        ASSERT_EQ(lines.size(), 5U) << c.said;
        EXPECT_EQ(lines[0], c.said);
        // The rank is padded on the left to the width of its header, so the blanks are skipped
        // before the row's start is compared.
        const std::string row = lines[2].substr(lines[2].find_first_not_of(' '));
        EXPECT_TRUE(row.starts_with(std::to_string(c.rank) + (c.ordinary ? " * " : " S* ")))
            << "the row is not marked: " << lines[2];
    }
}

TEST(AfterGame, TheMachinesRankBesideThePlayersOwnAndTheMachinesListWithItsPlayers) {
    KeptGame kept = keptInFolder();
    ScoreStanding own;
    // Only this rank should show up in the output, as "your 1st". The list and its marked row come
    // from the machine's standing, and neither count of games is printed.
    own.rank = 1;
    own.games = 4;
    own.entry = game(213, "Crom");
    own.around = {{1, own.entry}};
    ScoreStanding shared;
    shared.rank = 3;
    shared.games = 40;
    shared.entry = game(213, "Crom");
    shared.entry.user = "alice";
    ScoreEntry bob = game(4000, "Mitra");
    bob.user = "bob";
    ScoreEntry long_ = game(900, "Set");
    // A User cell holds 8 characters, so this name is cut to seven letters and a '.'; the control
    // character lies beyond the cut.
    long_.user = "averyverylongname\x1b";
    shared.around = {{1, bob}, {2, long_}, {3, shared.entry}};
    kept.standing = own;
    kept.shared = shared;
    EXPECT_EQ(afterGameLines(kept, kOnPath),
              (std::vector<std::string>{
                  "Your tithe of 213 points is 3rd on this machine, your 1st.",
                  "Rank   User     Tithe Score Ending God, profession  Turns Lvl Seed Date",
                  "   1   bob       4000 40000 died   Mitra, Barbarian   812  14 4242 2026-12-24",
                  "   2   averyve.   900  9000 died   Set, Barbarian     812  14 4242 2026-12-24",
                  "   3 * alice      213  2130 died   Crom, Barbarian    812  14 4242 2026-12-24",
                  "This game's seed was 77.",
                  "Watch it again: quorb-replay last",
              }));

    struct Case {
        std::size_t sharedRank;
        bool ordinary;
        bool own;
        std::string said;
    };
    const Case cases[] = {
        {1, true, true, "Your tithe of 213 points is 1st on this machine, your 1st."},
        {22, true, false, "Your tithe of 213 points is 22nd on this machine."},
        {3, false, true,
         "Your tithe of 213 points is 3rd on this machine, your 1st (seeded or debug)."},
    };
    for (const Case& c : cases) {
        // Only the sentence is checked in these cases. With rank 22 no row in around matches, so
        // the list below it would have no '*'.
        kept.shared->rank = c.sharedRank;
        kept.shared->ordinary = c.ordinary;
        // kept is reused from case to case, so the standing of the first case would otherwise
        // still be there in the second, which expects none.
        kept.standing.reset();
        if (c.own) {
            kept.standing = own;
        }
        EXPECT_EQ(afterGameLines(kept, kOnPath).at(0), c.said);
    }
}

TEST(AfterGame, Ordinals) {
    EXPECT_EQ(ordinal(1), "1st");
    EXPECT_EQ(ordinal(2), "2nd");
    EXPECT_EQ(ordinal(3), "3rd");
    EXPECT_EQ(ordinal(4), "4th");
    // 11 to 13 end in 1 to 3 but take "th"; 21 shows the usual endings coming back, and 112 that
    // the exception holds past a hundred.
    EXPECT_EQ(ordinal(11), "11th");
    EXPECT_EQ(ordinal(12), "12th");
    EXPECT_EQ(ordinal(13), "13th");
    EXPECT_EQ(ordinal(21), "21st");
    EXPECT_EQ(ordinal(112), "112th");
}

}  // namespace
}  // namespace quorb
