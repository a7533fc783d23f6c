/*
 * Plays whole sessions on scripted or answering keys and compares the GameSummary with the game's
 * own records. One test goes through to the reckoning and repeats the game headless, one stops it
 * short in several ways, and the last fills the records by hand and calls summaryOf directly, so
 * that the figures can be checked against known numbers.
 */
#include "game/session.h"

#include <gtest/gtest.h>

#include <string>

#include "console/display.h"
#include "console/scripted_keys.h"
#include "game/reckoning.h"
#include "support/answering_keys.h"
#include "support/barbarians.h"
#include "support/test_game.h"

namespace quorb {
namespace {

// Remembers whether it was shown the last screen, and what.
class LastScreen : public Display {
  public:
    void writePlain(std::string_view /*text*/) override {}
    void beginScreen() override {}
    void present(const Screen& screen) override {
        ++presented;
        // The text is copied, so it still holds what was shown last if the screen changes
        // afterwards.
        last = screen.text();
    }
    int presented = 0;
    std::string last;
};

TEST(GameSession, PlaysAWholeGameToItsReckoningAndSaysSo) {
    testing::AnsweringKeys keys;
    LastScreen display;
    SessionSetup setup;
    setup.seed = 2;
    // Both choices are given, so the title and its menus are skipped.
    setup.words = {"-p", "b", "-a", "c"};
    setup.display = &display;
    GameSession session(keys, setup);
    const GameSummary summary = session.play();
    const Game& game = session.game();
    EXPECT_EQ(summary.ending, endingOf(game.devotee));
    EXPECT_TRUE(isReckoned(summary.ending));
    EXPECT_TRUE(summary.begun);
    EXPECT_EQ(summary.score, game.devotee.score);
    EXPECT_EQ(summary.tithe, titheOf(game.devotee.score, summary.ending));
    EXPECT_EQ(summary.turns, game.devotee.turn);
    EXPECT_EQ(summary.deepest, deepestLevel(game));
    EXPECT_EQ(summary.god, "Set");  // the Chaotic god of the Barbarians' pantheon
    EXPECT_EQ(summary.profession, "Barbarian");
    EXPECT_EQ(summary.alignmentName, "Chaotic");
    EXPECT_GT(display.presented, 0);
    EXPECT_EQ(display.last, session.screen().text()) << "the last screen is shown at the end";
    EXPECT_NE(display.last.find("Your chosen one scored"), std::string::npos);

    // The same seed and keys play the same game again, headless.
    testing::AnsweringKeys again;
    // The session took its own copy of the setup, so the words and the seed are still here for the
    // second game.
    setup.display = nullptr;
    setup.discardOutput = true;
    GameSession headless(again, setup);
    const GameSummary same = headless.play();
    EXPECT_EQ(same.score, summary.score);
    EXPECT_EQ(same.turns, summary.turns);
    // Comparing the generators shows up a differing draw even where score and turns happen to
    // agree.
    EXPECT_EQ(headless.game().random, game.random);
    EXPECT_EQ(headless.screen(), Screen()) << "a headless game leaves the screen untouched";
}

TEST(GameSession, TheQuitKeyTheEndOfInputAndTheUsageEndItShortOfTheReckoning) {
    struct Case {
        std::string name;
        CommandWords words;
        std::string keys;
        Ending ending;
        bool begun;
    };
    // Without an alignment the words -p k still lead through the selection. The two blanks before
    // the q are enough to finish it and create the chosen one, so begun is true there, while a q
    // or no key at the title leaves it false.
    const Case cases[] = {
        {"the quit key at the title", {}, "q", Ending::left, false},
        {"the usage text", {"-x"}, "", Ending::left, false},
        {"keys that run out at the title", {}, "", Ending::interrupted, false},
        {"keys that run out in the quest", {"-p", "k"}, "   ", Ending::interrupted, true},
        {"the quit key at a prompt", {"-p", "k"}, "  q", Ending::left, true},
    };
    for (const Case& c : cases) {
        ScriptedKeys keys = ScriptedKeys::typed(c.keys);
        SessionSetup setup;
        setup.seed = 5;
        setup.words = c.words;
        GameSession session(keys, setup);
        const GameSummary summary = session.play();
        EXPECT_EQ(summary.ending, c.ending) << c.name;
        EXPECT_EQ(summary.begun, c.begun) << c.name;
        // None of these endings is reckoned, so there is no tithe whatever the score.
        EXPECT_EQ(summary.tithe, 0) << c.name;
        // play() keeps the ending it decided, and a later summary() must give the same one.
        EXPECT_EQ(session.summary().ending, c.ending) << c.name;
    }
}

TEST(GameSummary, TakesTheGodAndTheChosenOneFromTheRecords) {
    testing::TestGame t;
    testing::setUpBarbarians(t.game);
    t.game.stage = Stage::quest;
    t.game.devotee.score = 2130;
    t.game.devotee.turn = 100;
    t.game.devotee.dungeonLevel = 5;
    t.game.deity.answered = 3;
    t.game.deity.ignored = 2;
    t.game.deity.punished = 1;
    t.game.deity.sacrifices = 40000;
    t.game.devotee.debugMode = true;
    const GameSummary summary = summaryOf(t.game, Ending::died);
    EXPECT_EQ(summary.ending, Ending::died);
    EXPECT_TRUE(summary.begun);
    // The score is taken as it stands: the cut at death belongs to the reckoning, and summaryOf
    // must not make it again.
    EXPECT_EQ(summary.score, 2130);
    // A tenth of 2130, rounded down.
    EXPECT_EQ(summary.tithe, 213);
    EXPECT_EQ(summary.turns, 100);
    EXPECT_EQ(summary.deepest, 5);
    EXPECT_EQ(summary.god, "Crom");
    EXPECT_EQ(summary.role, 2);
    EXPECT_EQ(summary.alignment, 2);
    EXPECT_EQ(summary.profession, "Barbarian");
    EXPECT_EQ(summary.alignmentName, "Neutral");
    EXPECT_EQ(summary.answered, 3);
    EXPECT_EQ(summary.ignored, 2);
    EXPECT_EQ(summary.punished, 1);
    EXPECT_EQ(summary.sacrificeWorth, 40000);
    EXPECT_TRUE(summary.debug);
    EXPECT_EQ(summary.devoteeRace, 1);
    EXPECT_EQ(summary.devoteeRole, 2);
    EXPECT_EQ(summary.devoteeGender, kFemale);
    EXPECT_EQ(summary.raceName, "human");
    EXPECT_EQ(summary.genderWord, "female");
    EXPECT_EQ(summary.devoteeProfession, "Barbarian");
    EXPECT_EQ(summary.rankTitle, "Plunderess");
    // No tithe without a reckoning, nor for a chosen one who quit.
    EXPECT_EQ(summaryOf(t.game, Ending::left).tithe, 0);
    EXPECT_EQ(summaryOf(t.game, Ending::quit).tithe, 0);
    // The stage alone decides begun, even with the chosen one's record still filled in.
    t.game.stage = Stage::selection;
    EXPECT_FALSE(summaryOf(t.game, Ending::left).begun);
}

}  // namespace
}  // namespace quorb
