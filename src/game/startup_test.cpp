/*
 * Tests the seeds and the selection. The seed tests run tables of inputs through clockSeed and
 * parseSeed; the selection tests call setUpGame with different words and keys, and look at the
 * god, the options and the screen it leaves.
 */
#include "game/startup.h"

#include <gtest/gtest.h>

#include "console/quit.h"
#include "support/test_game.h"

namespace quorb {
namespace {

TEST(ClockSeed, RoundsHalvesToEvenThenTakesTheRemainderBy32766) {
    // Rounding comes first: 32766.5 goes to the even 32766 and leaves 0, while 32767.5 goes to
    // 32768 and leaves 2.
    const std::pair<double, std::uint32_t> cases[] = {
        {0.0, 0},
        {1.49, 1},
        {1.5, 2},
        {2.5, 2},
        {32765.0, 32765},
        {32766.0, 0},
        {32766.5, 0},
        {32767.5, 2},
        {32766.0 * 50000, 0},
        {1798000000.26, 1798000000 % 32766},
    };
    for (const auto& [seconds, seed] : cases) {
        EXPECT_EQ(clockSeed(seconds), seed) << seconds;
    }
    EXPECT_EQ(clockSeed(1798000000.49), clockSeed(1797999999.51)) << "the same whole second";
}

TEST(ParseSeed, AcceptsPlainWholeNumbersThatFitThirtyTwoBits) {
    // 4294967295 is the largest value of 32 bits, and one more is refused rather than wrapped
    // round to 0.
    const std::pair<std::string_view, std::optional<std::uint32_t>> cases[] = {
        {"0", 0U},
        {"42", 42U},
        {"007", 7U},
        {"4294967295", 4294967295U},
        {"4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, seed] : cases) {
        EXPECT_EQ(parseSeed(text), seed) << "[" << text << "]";
    }
}

TEST(SetUpGame, BothOptionsGoStraightToTheDeity) {
    testing::TestGame t;
    // An option's value may be its own word, as after -p, or joined on, as in -an.
    setUpGame(t.game, {"-p", "v", "-an", "-D"});
    EXPECT_EQ(t.screen().text(), "") << "no title, no menu";
    EXPECT_EQ(t.keys.lastValidKeys(), "") << "no key was asked for";
    EXPECT_EQ(t.game.deity.name, "Odin");
    EXPECT_EQ(t.game.deity.alignmentName, "Neutral");
    EXPECT_TRUE(t.game.selection.debugOption);
}

TEST(SetUpGame, MissingChoicesBringTheTitleAndTheQuestion) {
    testing::TestGame t;
    // The n declines the offer to pick, and the two letters answer the menus.
    t.keys = {"n", "a", "l"};
    setUpGame(t.game, {});
    EXPECT_EQ(t.game.deity.name, "Quetzalcoatl");
    EXPECT_EQ(t.game.deity.role, 1);
    EXPECT_EQ(t.keys.remaining(), 0U);
}

TEST(SetUpGame, ATitleScreenClearsAnEarlierMessage) {
    testing::TestGame t;
    t.keys = {"y"};
    // x is no alignment, so the choice stays missing and the title must come up, wiping the
    // message about it.
    setUpGame(t.game, {"-a", "x"});
    EXPECT_EQ(t.row(5).substr(0, 13), "Shall I pick ") << t.shown();
    EXPECT_EQ(t.screen().text().find("Invalid"), std::string::npos);
}

TEST(SetUpGame, TheSelectionStartsFromNothing) {
    testing::TestGame t;
    t.game.selection.debugOption = true;
    setUpGame(t.game, {"-pk"});
    EXPECT_FALSE(t.game.selection.debugOption);
    EXPECT_EQ(t.game.deity.name, "Lugh");
}

TEST(SetUpGame, TheUsageTextEndsTheProgramBeforeAnyChoice) {
    testing::TestGame t;
    // The exception leaves setUpGame before setUpDeity, so the name below is still empty.
    EXPECT_THROW(setUpGame(t.game, {"-x"}), QuitProgram);
    EXPECT_EQ(t.row(1), "Usage: quorb -a alignment -p profession -D");
    EXPECT_EQ(t.game.deity.name, "");
}

}  // namespace
}  // namespace quorb
