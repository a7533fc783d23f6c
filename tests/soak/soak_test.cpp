// Whole games played in-process by the random policy, with keys that are not valid mixed into
// its answers, checking the records at every draw and at every turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/quit.h"
#include "game/startup.h"
#include "policy.h"
#include "state/game.h"

namespace quorb {
namespace {

// How many games to play: QUORB_SOAK_GAMES, or ten thousand.
std::uint32_t gameCount() {
    const char* text = std::getenv("QUORB_SOAK_GAMES");
    if (text == nullptr) {
        return 10000;
    }
    const std::optional<std::uint32_t> count = parseSeed(text);
    return count ? *count : 10000;
}

// Before most answers, keys no prompt accepts: capitals, digits, control characters and keys
// without a character. Never "q", which is valid wherever quitting is.
class NoisyKeys : public KeySource {
  public:
    NoisyKeys(KeySource& answers, std::uint32_t seed)
        : answers_(answers), noise_(Random::generatorFor(seed ^ 0x5eedU)) {}

    std::optional<Key> nextKey(std::string_view validKeys) override {
        if (!validKeys.empty() && noise_.next() % 3 != 0) {
            static constexpr std::string_view kInvalid = "QHISGYN0!*\r\t\x1b\x7f";
            switch (noise_.next() % 3) {
                case 0:
                    return Key(1, kInvalid[noise_.next() % kInvalid.size()]);
                case 1:
                    return scanKey(static_cast<std::uint8_t>(noise_.next() % 140));
                default:
                    return Key{'\0', static_cast<char>(noise_.next() % 256)};
            }
        }
        return answers_.nextKey(validKeys);
    }

  private:
    KeySource& answers_;
    Pcg32 noise_;
};

// The real generator's words, with the records checked at every draw: the rules' invariants
// hold whenever the dice are rolled, and a new turn's first draw comes right after its
// regeneration. Only the blow that ends the quest may leave hit points below 0, so no draw
// ever sees them there, and the end of the game may.
class CheckingDraws : public DrawSource {
  public:
    CheckingDraws(std::uint32_t seed, const Game& game)
        : generator_(Random::generatorFor(seed)), game_(game) {}

    std::uint32_t nextWord(const DrawRequest& /*request*/) override {
        check(false);
        return generator_.next();
    }

    void check(bool gameOver) {
        const Devotee& devotee = game_.devotee;
        ++checks;
        if (game_.stage == Stage::selection) {
            return;  // still choosing the god
        }
        // Plain tests first: a check runs at every draw, millions of times.
        const bool newTurn = devotee.turn != turn_;
        const bool movedLevel = level_ != 0 && devotee.dungeonLevel != level_;
        const bool holds =
            (!newTurn || (devotee.turn > turn_ && devotee.hitPoints <= devotee.maxHitPoints)) &&
            (devotee.hitPoints >= 0 || gameOver) && devotee.equipment >= 0 &&
            devotee.prayerTimeout >= 0 && devotee.dungeonLevel >= 1 && devotee.dungeonLevel <= 65 &&
            // The flags only ever go from false to true.
            (devotee.hasAmulet || !hasAmulet_) && (devotee.quit || !quit_) &&
            (devotee.amuletOffered || !offered_) &&
            (!movedLevel || (game_.levelTurns[static_cast<std::size_t>(level_)] == turnsOnLevel_ &&
                             std::abs(devotee.dungeonLevel - level_) == 1));
        if (!holds) {
            ADD_FAILURE() << "turn " << devotee.turn << " (last seen " << turn_ << "): hit points "
                          << devotee.hitPoints << " of " << devotee.maxHitPoints << ", equipment "
                          << devotee.equipment << ", timeout " << devotee.prayerTimeout
                          << ", level " << devotee.dungeonLevel << " (was " << level_
                          << ", its turns " << turnsOnLevel_ << ", kept "
                          << game_.levelTurns[static_cast<std::size_t>(std::max<int>(level_, 0))]
                          << "), flags " << devotee.hasAmulet << devotee.quit
                          << devotee.amuletOffered << " (were " << hasAmulet_ << quit_ << offered_
                          << ")";
        }
        turn_ = devotee.turn;
        hasAmulet_ = devotee.hasAmulet;
        quit_ = devotee.quit;
        offered_ = devotee.amuletOffered;
        level_ = devotee.dungeonLevel;
        turnsOnLevel_ = devotee.turnsOnLevel;
    }

    std::uint64_t checks = 0;

  private:
    Pcg32 generator_;
    const Game& game_;
    std::int16_t turn_ = 0;
    bool hasAmulet_ = false;
    bool quit_ = false;
    bool offered_ = false;
    std::int16_t level_ = 0;
    std::int16_t turnsOnLevel_ = 0;
};

TEST(Soak, RandomAnswersAndNoiseKeepEveryInvariant) {
    const std::uint32_t games = gameCount();
    std::uint64_t turns = 0;
    std::uint64_t checks = 0;
    std::array<std::uint32_t, 3> endings{};
    for (std::uint32_t seed = 1; seed <= games; ++seed) {
        PolicyKeys policy(AnswerPolicy::random, seed);
        NoisyKeys keys(policy, seed);
        Console console(keys);
        console.setDiscarding(seed % 10 != 0);  // every tenth game draws its screens too
        Game game(console);
        policy.watch(game);
        CheckingDraws draws(seed, game);
        game.random.setSource(&draws);
        const CommandWords words = seed % 4 == 0 ? CommandWords{"-D"} : CommandWords{};
        ASSERT_NO_THROW(runGame(game, words)) << "seed " << seed;
        draws.check(true);
        ASSERT_FALSE(devoteeActive(game.devotee)) << "seed " << seed;
        const Devotee& devotee = game.devotee;
        endings[devotee.amuletOffered == 1 ? 0 : devotee.quit == 1 ? 1 : 2] += 1;
        turns += static_cast<std::uint64_t>(devotee.turn);
        checks += draws.checks;
        if (::testing::Test::HasFailure()) {
            FAIL() << "seed " << seed;
        }
    }
    std::printf("soak: %u games, %llu turns, %llu checks; %u offered, %u quit, %u died\n", games,
                static_cast<unsigned long long>(turns), static_cast<unsigned long long>(checks),
                endings[0], endings[1], endings[2]);
    EXPECT_GT(endings[2], 0U);
}

}  // namespace
}  // namespace quorb
