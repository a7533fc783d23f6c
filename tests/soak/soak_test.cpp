// Whole games played in-process by the random policy, with keys that are not valid mixed into
// its answers, checking the records at every draw and at every turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/session.h"
#include "sim/run/policy.h"
#include "state/game.h"
#include "support/checking_draws.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

// How many games to play: QUORB_SOAK_GAMES, or ten thousand.
std::uint32_t gameCount() {
    const char* text = std::getenv("QUORB_SOAK_GAMES");
    if (text == nullptr) {
        return 10000;
    }
    const std::optional<std::uint32_t> count = wholeNumber<std::uint32_t>(text);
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
    void watch(const Game& game) override { answers_.watch(game); }

  private:
    KeySource& answers_;
    Pcg32 noise_;
};

TEST(Soak, RandomAnswersAndNoiseKeepEveryInvariant) {
    const std::uint32_t games = gameCount();
    std::uint64_t turns = 0;
    std::uint64_t checks = 0;
    std::array<std::uint32_t, 3> endings{};
    for (std::uint32_t seed = 1; seed <= games; ++seed) {
        PolicyKeys policy(AnswerPolicy::random, seed);
        NoisyKeys keys(policy, seed);
        SessionSetup setup;
        setup.seed = seed;
        setup.words = seed % 4 == 0 ? CommandWords{"-D"} : CommandWords{};
        setup.discardOutput = seed % 10 != 0;  // every tenth game draws its screens too
        GameSession session(keys, std::move(setup));
        Game& game = session.game();
        testing::CheckingDraws draws(seed, game);
        game.random.setSource(&draws);
        const Ending ending = session.play().ending;
        ASSERT_TRUE(isReckoned(ending)) << "seed " << seed;
        draws.check(true);
        ASSERT_FALSE(devoteeActive(game.devotee)) << "seed " << seed;
        const Devotee& devotee = game.devotee;
        endings[static_cast<std::size_t>(ending)] += 1;
        turns += static_cast<std::uint64_t>(devotee.turn);
        checks += draws.checks;
        if (::testing::Test::HasFailure()) {
            FAIL() << "seed " << seed;
        }
    }
    std::printf("soak: %u games, %llu turns, %llu checks; %u offered, %u quit, %u died\n", games,
                static_cast<unsigned long long>(turns), static_cast<unsigned long long>(checks),
                endings[static_cast<std::size_t>(Ending::offered)],
                endings[static_cast<std::size_t>(Ending::quit)],
                endings[static_cast<std::size_t>(Ending::died)]);
    EXPECT_GT(endings[static_cast<std::size_t>(Ending::died)], 0U);
}

}  // namespace
}  // namespace quorb
