/*
 * Plays whole games from fixed seeds, with keys that answer by themselves and a draw source that
 * checks the draws. GameRun binds these to a console and a game. The tests play a seed twice and
 * compare the runs: playCheckedTurns against playGame, or shown against discarded output. playGame
 * adds the reckoning, which playCheckedTurns leaves out, so the cut at death and the score line
 * can be worked out from the checked run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "adventure/creation.h"
#include "console/console.h"
#include "game/play_loop.h"
#include "selection/deity.h"
#include "state/game.h"
#include "state/random.h"
#include "support/answering_keys.h"
#include "support/checking_draws.h"
#include "support/screen_dump.h"

namespace quorb {
namespace {

// The members are built in the order of their declaration, each on the one before it, and must
// stay in that order. The generator holds a pointer to draws, so a run must stay where it was
// made.
struct GameRun {
    explicit GameRun(std::uint32_t seed) : console(keys), game(console), draws(seed, game) {
        game.random.setSource(&draws);
    }
    void start(std::int16_t role, std::int16_t alignment, bool debug) {
        // The god must be set up first, since the chosen one is created from the role and
        // alignment in its record.
        setUpDeity(game, role, alignment);
        createDevotee(game, game.deity.role, game.deity.alignment, debug);
        game.stage = Stage::quest;  // the draws are checked from here on
    }
    testing::AnsweringKeys keys;
    Console console;
    Game game;
    testing::CheckingDraws draws;
};

// Plays the turns as playGame does, checking the records' invariants after every turn.
void playCheckedTurns(GameRun& run) {
    Game& game = run.game;
    const Devotee& devotee = game.devotee;
    LevelTurns remembered{};
    while (devoteeActive(devotee)) {
        const Devotee before = devotee;
        playTurn(game);
        if (before.minionsActive > 0) {
            // A turn lost to minions makes no draw: its regeneration is checked here.
            EXPECT_LE(devotee.hitPoints, devotee.maxHitPoints) << devotee.turn;
        }
        ASSERT_EQ(devotee.turn, before.turn + 1);
        EXPECT_GE(devotee.equipment, 0) << devotee.turn;
        EXPECT_GE(devotee.prayerTimeout, 0) << devotee.turn;
        ASSERT_GE(devotee.dungeonLevel, 1) << devotee.turn;
        ASSERT_LE(devotee.dungeonLevel, 65) << devotee.turn;
        ASSERT_LE(std::abs(devotee.dungeonLevel - before.dungeonLevel), 1) << devotee.turn;
        // The flags only ever go from false to true.
        EXPECT_TRUE(devotee.hasAmulet || !before.hasAmulet);
        EXPECT_TRUE(devotee.quit || !before.quit);
        EXPECT_TRUE(devotee.amuletOffered || !before.amuletOffered);
        // Reaching level 50 brings the Amulet in that very turn, and it stays when the chosen one
        // climbs back up.
        EXPECT_EQ(devotee.hasAmulet, devotee.dungeonLevel >= 50 || before.hasAmulet);
        const auto left = static_cast<std::size_t>(before.dungeonLevel);
        const auto now = static_cast<std::size_t>(devotee.dungeonLevel);
        if (now == left) {
            EXPECT_EQ(devotee.turnsOnLevel, before.turnsOnLevel + 1) << devotee.turn;
        } else {
            // The turn just played still counts for the level left: 4 turns there before it leave
            // 5 remembered.
            remembered[left] = static_cast<std::int16_t>(before.turnsOnLevel + 1);
            EXPECT_EQ(game.levelTurns[left], remembered[left]) << devotee.turn;
            // A level entered again goes on from its remembered turns, and a new one from 0.
            EXPECT_EQ(devotee.turnsOnLevel, remembered[now]) << devotee.turn;
        }
        // An ASSERT above returns by itself; this also stops the loop after a fatal failure raised
        // inside playTurn.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

struct Outcome {
    std::int16_t turn = 0;
    std::int16_t level = 0;
    std::int32_t score = 0;
    bool quit = false;
    bool offered = false;
    std::int16_t hitPoints = 0;
};

// The values are listed in the order of Outcome's fields, which the braces rely on.
Outcome outcomeOf(const Devotee& devotee) {
    return {devotee.turn, devotee.dungeonLevel,  devotee.score,
            devotee.quit, devotee.amuletOffered, devotee.hitPoints};
}

TEST(WholeGame, SeededGamesKeepTheInvariantsAndEndInAReckoning) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // Forty seeds go through all 39 pairs of 13 roles and 3 alignments; seed 40 has the pair
        // of seed 1 again, without debug mode.
        const auto role = static_cast<std::int16_t>(1 + seed % 13);
        const auto alignment = static_cast<std::int16_t>(1 + seed % 3);
        const bool debug = seed % 2 == 1;

        GameRun checked(seed);
        checked.start(role, alignment, debug);
        playCheckedTurns(checked);
        // A fatal failure ends playCheckedTurns alone, so this test has to stop itself.
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;

        GameRun played(seed);
        played.start(role, alignment, debug);
        playGame(played.game);
        const Outcome a = outcomeOf(checked.game.devotee);
        const Outcome b = outcomeOf(played.game.devotee);
        EXPECT_EQ(played.game.random, checked.game.random) << "the same draws, seed " << seed;
        EXPECT_EQ(b.turn, a.turn) << "seed " << seed;
        EXPECT_EQ(b.level, a.level) << "seed " << seed;
        EXPECT_EQ(b.quit, a.quit) << "seed " << seed;
        EXPECT_EQ(b.offered, a.offered) << "seed " << seed;
        const bool died = !a.offered && !a.quit;
        // The checked run never reached the reckoning, so its score is uncut. The factor in single
        // precision lies just below 0.9: a score of 100 becomes 89, not 90.
        EXPECT_EQ(b.score, died ? static_cast<std::int32_t>(std::floor(
                                      static_cast<double>(a.score) * static_cast<double>(0.9F)))
                                : a.score)
            << "seed " << seed;

        const Screen& screen = played.console.screen();
        const std::string ending = a.offered ? "sacrificing the Amulet"
                                   : a.quit  ? "quitting"
                                             : "dying";
        // Both strings bring a blank, so two blanks stand between the number and the word after
        // it.
        const std::string points = b.score == 1 ? " point" : " points";
        std::string scored = "Your chosen one scored " + std::to_string(b.score) + " ";
        scored += points;
        scored += " before " + ending + ".";
        EXPECT_EQ(screen.trimmedRow(screen.cursorRow() - 2), scored) << "seed " << seed << "\n"
                                                                     << testing::dump(screen);
    }
}

// The first seed from 1 whose debug-mode game of a Chaotic Barbarian god ends in the
// offering, found with the output discarded; 0 when none of the first hundred does.
std::uint32_t firstOfferingSeed() {
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        GameRun run(seed);
        run.console.setDiscarding(true);
        run.start(2, 3, true);
        playGame(run.game);
        if (run.game.devotee.amuletOffered) {
            return seed;
        }
    }
    return 0;
}

TEST(WholeGame, ALongDebugGameTakesTheAmuletAndOffersIt) {
    const std::uint32_t seed = firstOfferingSeed();
    ASSERT_NE(seed, 0U);
    GameRun checked(seed);
    // The same god and mode as in the search, or the seed would lead to another game.
    checked.start(2, 3, true);
    playCheckedTurns(checked);
    const Devotee& devotee = checked.game.devotee;
    EXPECT_TRUE(devotee.hasAmulet);
    EXPECT_TRUE(devotee.amuletOffered);
    EXPECT_EQ(devotee.dungeonLevel, 65);
    EXPECT_GT(checked.game.levelTurns[50], 0);
    EXPECT_GT(checked.game.levelTurns[64], 0);
    // Turns are noted for a level when it is left, and the game ends on 65.
    EXPECT_EQ(checked.game.levelTurns[65], 0);

    GameRun played(seed);
    played.start(2, 3, true);
    playGame(played.game);
    const Screen& screen = played.console.screen();
    EXPECT_EQ(screen.trimmedRow(screen.cursorRow() - 2).find("Your chosen one scored "), 0U);
    EXPECT_NE(screen.trimmedRow(screen.cursorRow() - 2).find(" before sacrificing the Amulet."),
              std::string::npos)
        << testing::dump(screen);
}

TEST(WholeGame, DiscardedOutputLeavesTheDrawsAndTheRecordsAlone) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const auto role = static_cast<std::int16_t>(1 + seed % 13);
        const auto alignment = static_cast<std::int16_t>(1 + seed % 3);
        GameRun shown(seed);
        GameRun discarded(seed);
        discarded.console.setDiscarding(true);
        for (GameRun* run : {&shown, &discarded}) {
            // Odd seeds are played in debug mode.
            run->start(role, alignment, static_cast<std::int16_t>(seed % 2));
            playGame(run->game);
        }
        const Devotee& a = shown.game.devotee;
        const Devotee& b = discarded.game.devotee;
        EXPECT_EQ(discarded.game.random, shown.game.random) << "the same draws, seed " << seed;
        // A discarded game still asks for its keys, and for as many as a shown one.
        EXPECT_EQ(discarded.keys.given(), shown.keys.given()) << seed;
        EXPECT_EQ(b.turn, a.turn) << seed;
        EXPECT_EQ(b.score, a.score) << seed;
        EXPECT_EQ(b.hitPoints, a.hitPoints) << seed;
        EXPECT_EQ(b.equipment, a.equipment) << seed;
        EXPECT_EQ(b.dungeonLevel, a.dungeonLevel) << seed;
        EXPECT_EQ(discarded.game.levelTurns, shown.game.levelTurns) << seed;
        EXPECT_EQ(discarded.console.screen().text(), "") << seed;
    }
}

}  // namespace
}  // namespace quorb
