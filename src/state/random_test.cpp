/*
 * Checks the random draws from three sides: the raw words of Pcg32, the statistics of many seeded
 * draws, and the edge results when a test supplies the draw itself. The seeds are fixed, so the
 * statistical tests see the same counts on every run and their tolerances only have to fit one
 * sequence. The edge tests put a DrawSource into a TestGame's random state, and the draws made
 * through that game are then answered from it. The last tests hold portableLog against std::log
 * and try the two maximum helpers.
 */
#include "state/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "state/numeric.h"
#include "support/test_game.h"

namespace quorb {
namespace {

TEST(Random, EqualSeedsGiveEqualSequences) {
    Random a;
    Random b;
    Random c;
    seedGenerator(a, 1234);
    seedGenerator(b, 1234);
    seedGenerator(c, 1235);
    int differences = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::int16_t x = randomInt(a, 0, 32000);
        ASSERT_EQ(x, randomInt(b, 0, 32000));
        // Two unrelated draws from 32001 values agree about 0.03 times in 1000, so the limit of
        // 990 below leaves ample room for chance matches.
        differences += x != randomInt(c, 0, 32000) ? 1 : 0;
    }
    EXPECT_GT(differences, 990);
}

TEST(Random, TheFirstDrawsOfSeedOneAreFixed) {
    // The generator is ours: these words are the same on every compiler and library.
    Pcg32 pcg;
    pcg.seed(42, 54);
    const std::array<std::uint32_t, 6> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                   0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (const std::uint32_t word : expected) {
        EXPECT_EQ(pcg.next(), word);
    }
}

TEST(Random, OneToThirteenIsUniform) {
    Random random;
    seedGenerator(random, 7);
    std::map<int, int> counts;
    constexpr int kDraws = 130000;
    for (int i = 0; i < kDraws; ++i) {
        ++counts[randomInt(random, 1, 13)];
    }
    // An assertion that ends the test, because begin() and rbegin() of an empty map must not be
    // dereferenced.
    ASSERT_EQ(counts.size(), 13U);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 13);
    for (const auto& [value, count] : counts) {
        // Each value is expected 10000 times with a standard deviation of about 96, so 400 is a
        // little over four deviations.
        EXPECT_NEAR(count, kDraws / 13.0, 400) << value;
    }
}

TEST(Random, EveryDrawTakesExactlyOneStep) {
    Random random;
    seedGenerator(random, 3);
    // A range of one value leaves nothing to choose, yet it must still use up a step, or the
    // sequence after it would depend on the bounds.
    EXPECT_EQ(randomInt(random, 0, 0), 0);
    EXPECT_EQ(randomInt(random, 1, 1), 1);
    randomFraction(random);
    randomSkewed(random, 350);
    // Four draws of any kind leave the generator where four plain steps leave it.
    Random stepped;
    seedGenerator(stepped, 3);
    for (int step = 0; step < 4; ++step) {
        randomFraction(stepped);
    }
    EXPECT_EQ(random, stepped);
    // One extra step on one side only shows that the comparison does see a difference in state.
    randomFraction(stepped);
    EXPECT_FALSE(random == stepped);
}

TEST(Random, BoundsTheWrongWayRoundStayBetweenHiPlusOneAndLo) {
    Random random;
    seedGenerator(random, 11);
    std::map<int, int> seen;
    for (int i = 0; i < 5000; ++i) {
        // The width is -5 - 0 + 1 = -4, so a fraction between 0 and 1 gives a product between -4
        // and 0, which floors to -4, -3, -2 or -1.
        ++seen[randomInt(random, 0, -5)];
    }
    EXPECT_EQ(seen.begin()->first, -4);
    // 0 needs a fraction of exactly 0: the product is otherwise negative and floors below.
    EXPECT_EQ(seen.rbegin()->first, -1);
    EXPECT_EQ(seen.size(), 4U);
    for (int i = 0; i < 100; ++i) {
        // Here the width is 0, so the product is 0 whatever the fraction.
        EXPECT_EQ(randomInt(random, 0, -1), 0);
    }
}

TEST(Random, TheExtremeFractionsMapOntoTheBounds) {
    testing::TestGame t;
    testing::ScriptedDraws& draws = t.scriptDraws();
    // The largest fraction below 1, at the widest positive width: hi, never hi + 1.
    struct Largest : DrawSource {
        std::uint32_t nextWord(const DrawRequest& /*request*/) override { return 0xffffffffU; }
    } largest;
    t.game.random.setSource(&largest);
    EXPECT_LT(randomFraction(t.game), 1.0F);
    EXPECT_EQ(randomInt(t.game, 0, 32766), 32766);
    EXPECT_EQ(randomInt(t.game, -16384, 16382), 16382);
    EXPECT_EQ(randomInt(t.game, 1, 13), 13);
    EXPECT_EQ(randomInt(t.game, 0, -5), -4);
    // From here the script answers: each entry gives lo, hi and the result, in the order of the
    // calls below.
    t.game.random.setSource(&draws);
    draws.draw(0, 32766, 0).draw(5, 9, 5).draw(0, -5, 0).draw(0, -5, -3);
    EXPECT_EQ(randomInt(t.game, 0, 32766), 0);
    EXPECT_EQ(randomInt(t.game, 5, 9), 5) << "a fraction of 0 gives lo";
    EXPECT_EQ(randomInt(t.game, 0, -5), 0);
    EXPECT_EQ(randomInt(t.game, 0, -5), -3);
}

TEST(Random, SkewedDrawsAreSmallMostlyAndGrowWithTheScale) {
    Random random;
    seedGenerator(random, 5);
    for (const std::int16_t scale :
         {std::int16_t{50}, std::int16_t{100}, std::int16_t{350}, std::int16_t{450}}) {
        double sum = 0;
        int belowScale = 0;
        int minimum = 32767;
        constexpr int kDraws = 20000;
        for (int i = 0; i < kDraws; ++i) {
            const int value = randomSkewed(random, scale);
            minimum = std::min(minimum, value);
            sum += value;
            belowScale += value < scale ? 1 : 0;
        }
        EXPECT_GE(minimum, 1);
        // The draw is an exponential value floored, plus 1, so its mean lies about half above the
        // scale. With 20000 draws the standard error is about 0.7% of the scale, and 3% is some
        // four of them.
        EXPECT_NEAR(sum / kDraws, scale + 0.5, scale * 0.03) << scale;
        // An exponential value falls below its mean with probability 1 - 1/e, about 0.632.
        EXPECT_NEAR(static_cast<double>(belowScale) / kDraws, 0.632, 0.02) << scale;
    }
}

TEST(Random, SkewedDrawsAtTheEdgesFitSixteenBits) {
    testing::TestGame t;
    struct Largest : DrawSource {
        std::uint32_t nextWord(const DrawRequest& /*request*/) override { return 0xffffffffU; }
    } largest;
    t.game.random.setSource(&largest);
    const std::int16_t top = randomSkewed(t.game, 450);
    // The largest fraction is 1 - 2^-24, and the log of what it leaves is -24 ln 2. For 450 that
    // makes 7485.99, floored to 7485, plus 1: 7486.
    EXPECT_EQ(top, static_cast<std::int16_t>(std::floor(450 * 24 * std::log(2.0)) + 1));
    // Uncapped, this would be about 545000, far beyond 16 bits.
    EXPECT_EQ(randomSkewed(t.game, 32767), 32767) << "capped, not wrapped";
    t.scriptDraws().skewed(350, 1).skewed(100, 37);
    EXPECT_EQ(randomSkewed(t.game, 350), 1) << "a fraction of 0 gives 1";
    EXPECT_EQ(randomSkewed(t.game, 100), 37);
}

TEST(Random, PortableLogMatchesTheLibraryClosely) {
    for (const double x :
         {1.0, 2.0, 0.5, 1e-7, 0.999999, 3.14159, 1234567.0, 5.9604644775390625e-08}) {
        // The tolerance is absolute for logs smaller than 1 and relative above: for 1234567, whose
        // log is about 14, it is 1.4e-13.
        EXPECT_NEAR(portableLog(x), std::log(x), 1e-14 * std::max(1.0, std::fabs(std::log(x))))
            << x;
    }
    // Exact, not near: a log even slightly off 0 could move the floor in a skewed draw of fraction
    // 0.
    EXPECT_EQ(portableLog(1.0), 0.0);
}

TEST(NumericHelpers, MaxIntAndMaxRealReturnTheLarger) {
    EXPECT_EQ(maxInt(-1, 0), 0);
    EXPECT_EQ(maxInt(5, 5), 5);
    EXPECT_EQ(maxInt(7, -3), 7);
    EXPECT_EQ(maxReal(-0.5F, 0.0F), 0.0F);
    EXPECT_EQ(maxReal(2.5F, 1.0F), 2.5F);
}

}  // namespace
}  // namespace quorb
