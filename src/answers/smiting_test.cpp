/*
 * Checks what each kind of smiting does to the records and prints, with the random draws scripted
 * in advance so that the outcome is fixed. A test sets up the records, scripts the draw from 1 to
 * 5 that picks the kind and any further draws for damage, calls smite, then reads back records and
 * screen rows. Where draws.remaining() is compared with 0, a smiting that draws less than its
 * script fails. pickInsult is tested the same way, with the range of its draw depending on gender.
 */
#include "answers/smiting.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/answer_fixture.h"

namespace quorb {
namespace {

using SmitingTest = testing::AnswerTest;

// Both ends are included, so one comparison covers a whole block of output and its order.
std::vector<std::string> rowsFrom(const testing::TestGame& t, int first, int last) {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) {
        rows.push_back(t.row(r));
    }
    return rows;
}

// Kind 1 is the zap. Minions called in after it become active but leave minionsSent at 10, whereas
// kind 5 adds 5 to that count.
TEST_F(SmitingTest, AShruggedOffZapSummonsMinionsWithoutCountingThem) {
    devotee.hitPoints = 15;
    deity.minionsSent = 10;
    t.scriptDraws().draw(1, 5, 1).skewed(50, 12).skewed(100, 9);
    smite(t.game);
    // Output on the fixture's screen starts at row 5; tests that build their own TestGame read it
    // from row 1. The empty last row shows that nothing is printed right after the sound.
    EXPECT_EQ(rowsFrom(t, 5, 11), (std::vector<std::string>{
                                      "Hells yeah! Make with the lightning!",
                                      "*CRAK*",
                                      "Damn! she didn't even feel it!",
                                      "Musta had one of those godproof silver dragon scale mails!",
                                      "Perhaps summoning some minions will do the trick...",
                                      "*SHAZAM*",
                                      "",
                                  }))
        << t.shown();
    // Equipment goes from 50 to 38 by the first skewed draw, 12; hit points go from 15 to 6 by the
    // second, 9.
    EXPECT_EQ(devotee.equipment, 38);
    EXPECT_EQ(devotee.hitPoints, 6) << "the equipment does not shield the hit points";
    EXPECT_EQ(devotee.minionsActive, 5);
    EXPECT_EQ(deity.minionsSent, 10);
    EXPECT_EQ(t.draws.remaining(), 0U);
}

// One zap: wear comes off equipment and hurt off hit points, and neither goes below 0. Minions are
// expected only when both values stay above 0 and the Devotee has not quit.
struct ZapCase {
    const char* what;
    std::int16_t equipment;
    std::int16_t hitPoints;
    int wear;
    int hurt;
    std::int16_t equipmentAfter;
    std::int16_t hitPointsAfter;
    bool summons;
};

TEST(Smite, AZapSummonsOnlyWhileEquipmentRemainsAndTheDevoteeLives) {
    const ZapCase cases[] = {
        {"shrugged off", 50, 15, 1, 1, 49, 14, true},
        {"no equipment before", 0, 15, 20, 4, 0, 11, false},
        {"equipment worn out", 10, 15, 10, 4, 0, 11, false},
        {"killed with equipment left", 50, 5, 3, 7, 47, 0, false},
        {"killed exactly", 50, 5, 3, 5, 47, 0, false},
        {"quit before", 50, 15, 3, 5, 47, 10, false},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        t.game.devotee.equipment = c.equipment;
        t.game.devotee.hitPoints = c.hitPoints;
        // The label doubles as the switch for this case. Rewording it in the table alone would
        // leave quit false, and minions would then be summoned against the expected row.
        t.game.devotee.quit = std::string_view(c.what) == "quit before";
        t.scriptDraws().draw(1, 5, 1).skewed(50, c.wear).skewed(100, c.hurt);
        smite(t.game);
        EXPECT_EQ(t.game.devotee.equipment, c.equipmentAfter) << c.what;
        EXPECT_EQ(t.game.devotee.hitPoints, c.hitPointsAfter) << c.what;
        EXPECT_EQ(t.game.devotee.minionsActive, c.summons ? 5 : 0) << c.what;
        EXPECT_EQ(t.game.deity.minionsSent, 0) << c.what;
        EXPECT_EQ(t.row(3), c.summons ? "Damn! she didn't even feel it!" : "") << c.what;
        EXPECT_EQ(t.draws.remaining(), 0U) << c.what;
    }
}

TEST(Smite, DrainShrinksTheMaximumToNineTenthsAndCapsTheHitPoints) {
    const std::tuple<std::int16_t, std::int16_t, std::int16_t, std::int16_t> cases[] = {
        // max before, hit points before, max after, hit points after
        {15, 14, 13, 13}, {15, 5, 13, 5}, {25, 30, 22, 22}, {5, 5, 4, 4},
        {16, 1, 14, 1},   {10, 9, 9, 9},  {4, 4, 4, 4},     {1, 1, 1, 1},
    };
    for (const auto& [maxBefore, hitPointsBefore, maxAfter, hitPointsAfter] : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        t.game.devotee.maxHitPoints = maxBefore;
        t.game.devotee.hitPoints = hitPointsBefore;
        t.scriptDraws().draw(1, 5, 2);
        smite(t.game);
        EXPECT_EQ(t.game.devotee.maxHitPoints, maxAfter) << maxBefore;
        EXPECT_EQ(t.game.devotee.hitPoints, hitPointsAfter) << maxBefore;
        EXPECT_EQ(t.game.devotee.equipment, 50);
        EXPECT_EQ(t.row(1), "All right! Time for some level drain action!");
        EXPECT_EQ(t.row(2), "*WOMP*");
        EXPECT_EQ(t.row(3), "");
    }
}

// Ten drains bring 15 down to 4. The eleventh shows the fixed point, because 3.6 rounds back up to
// 4.
TEST_F(SmitingTest, RepeatedDrainsStopAtFour) {
    devotee.maxHitPoints = 15;
    std::vector<std::int16_t> maxima;
    for (int i = 0; i < 11; ++i) {
        t.scriptDraws().draw(1, 5, 2);
        smite(t.game);
        maxima.push_back(devotee.maxHitPoints);
    }
    EXPECT_EQ(maxima, (std::vector<std::int16_t>{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 4}));
}

// A smiting that only wears equipment: its kind, the range lo to hi its amount must be drawn from,
// the scripted amount and the two lines printed.
struct WearCase {
    int kind;
    int lo;
    int hi;
    int amount;
    std::string boast;
    std::string sound;
};

TEST(Smite, BallAndCurseWearEquipmentAndNeverTouchHitPoints) {
    const WearCase cases[] = {
        {3, 10, 15, 12, "This iron ball and chain should teach him a lesson!", "*THRUD*"},
        {4, 20, 50, 33, "Let his equipment be blackened with a foul curse!", "*SHUM*"},
    };
    for (const auto& c : cases) {
        // Starting at 50 leaves something in both cases (38 and 17), 20 is used up by the curse's
        // 33 but not by the ball's 12, and 0 must stay 0.
        for (const std::int16_t equipment : {std::int16_t{50}, std::int16_t{20}, std::int16_t{0}}) {
            testing::TestGame t;
            testing::setUpRecords(t.game);
            // The expected boasts say "him" and "his", so the Devotee has to be male here.
            testing::makeMale(t.game.devotee);
            t.game.devotee.equipment = equipment;
            t.scriptDraws().draw(1, 5, c.kind).draw(c.lo, c.hi, c.amount);
            smite(t.game);
            EXPECT_EQ(t.row(1), c.boast);
            EXPECT_EQ(t.row(2), c.sound);
            EXPECT_EQ(t.row(3), "");
            EXPECT_EQ(t.game.devotee.equipment, std::max(0, equipment - c.amount));
            EXPECT_EQ(t.game.devotee.hitPoints, 3);
            EXPECT_EQ(t.game.devotee.maxHitPoints, 15);
            EXPECT_EQ(t.game.devotee.minionsActive, 0);
            EXPECT_EQ(t.draws.remaining(), 0U);
        }
    }
}

// Starting from 3 active minions tells setting from adding: the result is 5, not 8. The deity's
// count does accumulate, from 5 to 10.
TEST_F(SmitingTest, MinionsAreSetToFiveNeverAddedAndCountedByFive) {
    devotee.minionsActive = 3;
    deity.minionsSent = 5;
    t.scriptDraws().draw(1, 5, 5);
    smite(t.game);
    EXPECT_EQ(t.row(5), "Your minions will make short work of her!");
    EXPECT_EQ(t.row(6), "*SHAZAM*");
    EXPECT_EQ(t.row(7), "");
    EXPECT_EQ(devotee.minionsActive, 5);
    EXPECT_EQ(deity.minionsSent, 10);
    EXPECT_EQ(devotee.equipment, 50);
    EXPECT_EQ(devotee.hitPoints, 3);
}

// Gender 1 draws from 1 to 3 and gender 2 from 1 to 4. The extra word comes last, so the first
// three numbers mean the same for both.
TEST(PickInsult, AFemaleDevoteeHasThreeWordsAndAMaleOneFour) {
    const std::tuple<std::int16_t, int, int, std::string_view> cases[] = {
        {1, 3, 1, "so-and-so"}, {1, 3, 2, "pathetic mortal"}, {1, 3, 3, "weakling"},
        {2, 4, 1, "so-and-so"}, {2, 4, 3, "weakling"},        {2, 4, 4, "S.O.B"},
    };
    for (const auto& [gender, count, row, word] : cases) {
        testing::TestGame t;
        t.game.devotee.gender = gender;
        t.scriptDraws().draw(1, count, row);
        EXPECT_EQ(pickInsult(t.game), word) << gender << " " << row;
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
}

}  // namespace
}  // namespace quorb
