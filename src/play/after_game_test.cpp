#include "play/after_game.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

TEST(AfterGame, TheRankTheBestTheSeedAndTheReplay) {
    KeptGame kept;
    kept.seed = 77;
    kept.recording = "/home/u/.local/state/quorb/games/20261224T042451Z-77-died.quorb";
    EXPECT_EQ(afterGameLines(kept),
              (std::vector<std::string>{
                  "This game's seed was 77.",
                  "Watch it again: quorb-replay "
                  "/home/u/.local/state/quorb/games/20261224T042451Z-77-died.quorb"}));

    ScoreStanding standing;
    standing.rank = 1;
    standing.games = 1;
    standing.entry.tithe = 1;
    kept.standing = standing;
    kept.recording.reset();
    EXPECT_EQ(afterGameLines(kept), (std::vector<std::string>{
                                        "Your tithe of 1 point is your 1st best of 1.",
                                        "That is your best so far.",
                                        "This game's seed was 77.",
                                    }));

    standing.rank = 3;
    standing.games = 12;
    standing.ordinary = false;
    standing.entry.tithe = 213;
    standing.best.tithe = 4000;
    standing.best.god = "Lugh";
    standing.best.ended = "2026-12-20T01:02:03Z";
    kept.standing = standing;
    EXPECT_EQ(afterGameLines(kept),
              (std::vector<std::string>{
                  "Your tithe of 213 points is your 3rd best of 12 seeded or debug games.",
                  "Your best so far: 4000 points (Lugh, 2026-12-20).",
                  "This game's seed was 77.",
              }));

    // A table anyone may have written to: its text never reaches the terminal raw.
    standing.best.god = "\x1b]0;owned\a\x1b[2J";
    standing.best.ended = "\x1b[2J-12-20T01:02:03Z";
    kept.standing = standing;
    EXPECT_EQ(afterGameLines(kept).at(1),
              "Your best so far: 4000 points (?]0;owned??[2J, ?[2J-12-20).");
}

TEST(AfterGame, WordsForThePlayer) {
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
