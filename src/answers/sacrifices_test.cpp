/*
 * Checks offerings from verdict to gift: the limits of the three qualities, the fall of the
 * timeout, the conditions for the question, and its answers. The tests start from chosen timeouts
 * because the question depends on whether the worth brings the timeout to 0. One favour draw is
 * scripted for each offering, whatever its quality, and gift draws follow only after a yes.
 */
#include "answers/sacrifices.h"

#include <gtest/gtest.h>

#include "console/quit.h"
#include "support/answer_fixture.h"

namespace quorb {
namespace {

using SacrificeTest = testing::AnswerTest;

// The verdicts are spelled out again here, leading space included, so that a change of wording in
// the code makes a test fail.
constexpr std::string_view kGreat =
    " (Wow, what a great sacrifice! The other gods will be jealous!)";
constexpr std::string_view kDecent = " (A pretty decent sacrifice.)";
constexpr std::string_view kPoor = " (Not that great a sacrifice.)";

// With a maximum of 15 the limits are 6 and 3: 7 is great, 6 and 4 are decent, 3 is poor. With 10
// they are 4 and 2, so 5 is great and 4 and 3 are decent.
TEST(AnswerSacrifice, TheQualityHasStrictBoundaries) {
    const std::tuple<std::int16_t, std::int16_t, std::string_view> cases[] = {
        {15, 7, kGreat}, {15, 6, kDecent}, {15, 4, kDecent}, {15, 3, kPoor}, {15, 0, kPoor},
        {10, 5, kGreat}, {10, 4, kDecent}, {10, 3, kDecent}, {10, 2, kPoor}, {15, 250, kGreat},
    };
    for (const auto& [maximum, worth, message] : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        t.game.devotee.maxHitPoints = maximum;
        // High enough that even worth 250 leaves some timeout, so the question stays away although
        // the scripted draw of 0 is the lucky one.
        t.game.devotee.prayerTimeout = 32000;
        t.game.deity.sacrifices = 100;
        t.scriptDraws().draw(0, 10, 0);
        answerSacrifice(t.game, worth);
        EXPECT_EQ(t.screen().row(1).substr(0, message.size()), message)
            << worth << " of " << maximum;
        EXPECT_EQ(t.row(2), "") << "no question while the timeout stays above 0";
        EXPECT_EQ(cursorRow(t.console), 2);
        EXPECT_EQ(t.game.deity.sacrifices, 100 + worth);
        EXPECT_EQ(t.game.deity.answered + t.game.deity.ignored + t.game.deity.punished, 0);
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
}

// The timeout expected after an offering of the given worth; the alignment decides how much one
// point of worth takes off.
struct TimeoutCase {
    std::int16_t alignment;
    std::int16_t timeout;
    std::int16_t worth;
    std::int16_t after;
};

// Alignments 1 and 2 fit 12.5 per point with the fraction dropped: 101 - 12.5 = 88.5 gives 88.
// Alignment 3 takes about 20.83 per point, where float rounding shows: worth 6 turns 190 into 65
// but 130 into 4, a fall of 125 against 126. A change of type or of the order of the arithmetic
// can shift such results by one.
TEST(AnswerSacrifice, TheTimeoutFallsByTheWorthTimesTheSinglePrecisionFactor) {
    const TimeoutCase cases[] = {
        {3, 130, 6, 4},  {3, 300, 12, 49}, {3, 190, 6, 65}, {3, 100, 4, 16},      {3, 0, 5, 0},
        {3, 30, 1, 9},   {1, 100, 4, 50},  {2, 100, 4, 50}, {2, 101, 1, 88},      {1, 250, 24, 0},
        {1, 250, 20, 0}, {2, 77, 0, 77},   {3, 77, 0, 77},  {1, 32000, 1, 31987},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        t.game.devotee.alignment = c.alignment;
        t.game.devotee.maxHitPoints = 32000;  // every worth is poor: no question
        t.game.devotee.prayerTimeout = c.timeout;
        t.scriptDraws().draw(0, 10, 0);
        answerSacrifice(t.game, c.worth);
        EXPECT_EQ(t.game.devotee.prayerTimeout, c.after)
            << "alignment " << c.alignment << ", timeout " << c.timeout << ", worth " << c.worth;
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
}

// One offering and whether it leads to the question; what names the case in a failure message.
struct FavorCase {
    const char* what;
    std::int16_t timeout;
    std::int16_t worth;
    int chance;
    bool asks;
};

// The maximum is 15 and a point of worth takes off 12.5. Worth 7 removes 87.5, enough for a
// timeout of 80 but not for 100; worth 4 removes 50, enough for 40 but not for 60. A great
// offering asks whatever the draw, a decent one only on 0, a poor one not even then.
TEST(AnswerSacrifice, OnlyAWorthyOfferingThatEmptiesTheTimeoutAsksForASign) {
    const FavorCase cases[] = {
        {"great, timeout 0", 80, 7, 4, true},      {"great, timeout left", 100, 7, 0, false},
        {"decent, lucky", 40, 4, 0, true},         {"decent, unlucky", 40, 4, 1, false},
        {"decent, timeout left", 60, 4, 0, false}, {"poor, lucky", 0, 3, 0, false},
        {"worth 0 at timeout 0", 0, 0, 0, false},  {"great, from 0", 0, 9, 10, true},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        t.game.devotee.prayerTimeout = c.timeout;
        t.scriptDraws().draw(0, 10, c.chance);
        if (c.asks) {
            // A key is typed only where a question is expected; the check for 0 remaining keys
            // then shows that it was read.
            t.keys.type("n");
        }
        answerSacrifice(t.game, c.worth);
        EXPECT_EQ(t.row(2), c.asks ? "Show some sign of favor? [yn]" : "") << c.what;
        // The question adds a line of its own, so the cursor ends one row lower when it was asked.
        EXPECT_EQ(cursorRow(t.console), c.asks ? 3 : 2) << c.what;
        EXPECT_EQ(cursorColumn(t.console), 1) << c.what;
        EXPECT_EQ(t.keys.remaining(), 0U) << c.what;
        EXPECT_EQ(t.game.devotee.equipment, 50) << c.what;
        EXPECT_EQ(t.draws.remaining(), 0U) << c.what;
    }
}

// The draws are the favour chance, whose 7 does not matter for a great offering, the gift chance
// of 0 and the amount of 250, which lifts the equipment from 50 to 300. No new timeout is drawn,
// and the status keeps ans:0.
TEST_F(SacrificeTest, ASignOfFavorIsAGiftWithTheTimeoutLeftAtZero) {
    devotee.prayerTimeout = 50;
    t.scriptDraws().draw(0, 10, 7).draw(0, 3, 0).draw(100, 500, 250);
    t.keys.type("y ");
    answerSacrifice(t.game, 12);
    EXPECT_EQ(t.screen().text(),
              "Deity:   Crom Neutral :) sac:12 ans:0 ign:0 pun:0 minions:0(0)\n"
              "Devotee: human Barbarian Plunderess Dlvl:1 HP:3(15) T:7\n" +
                  std::string(79, '-') +
                  "\n"
                  "\"Help me, Crom!\"\n"
                  " (Wow, what a great sacrifice! The other gods will be jealous!)\n"
                  "Show some sign of favor? [yn]\n"
                  "Okay, you send some magical junk her way.")
        << t.shown();
    EXPECT_EQ(cursorRow(t.console), 8) << "the pause's marker was wiped";
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_EQ(devotee.equipment, 300);
    EXPECT_EQ(devotee.prayerTimeout, 0);
    EXPECT_EQ(deity.answered, 0);
    EXPECT_EQ(t.draws.remaining(), 0U);
}

// 32760 + 12 = 32772 is past 32767, the largest 16-bit signed value, so the total must be held and
// printed in a wider type.
TEST_F(SacrificeTest, TheStatusRowShowsATotalPastThirtyTwoThousandAsItIs) {
    deity.sacrifices = 32760;
    devotee.prayerTimeout = 50;
    t.scriptDraws().draw(0, 10, 7).draw(0, 3, 1).draw(10, 100, 10);
    t.keys.type("y ");
    answerSacrifice(t.game, 12);
    EXPECT_EQ(deity.sacrifices, 32772);
    EXPECT_EQ(t.row(1), "Deity:   Crom Neutral :) sac:32772 ans:0 ign:0 pun:0 minions:0(0)")
        << t.shown();
    EXPECT_EQ(t.draws.remaining(), 0U);
}

// The capitals are skipped and "n" declines. The worth was already added before the question and
// stays added; what does not follow is the gift, the redraw and the pause.
TEST_F(SacrificeTest, DecliningChangesNothingMore) {
    devotee.prayerTimeout = 10;
    t.scriptDraws().draw(0, 10, 3);
    t.keys = {"Y", "N", "n"};
    answerSacrifice(t.game, 8);
    EXPECT_EQ(t.row(6), "Show some sign of favor? [yn]");
    EXPECT_EQ(t.row(7), "");
    EXPECT_EQ(cursorRow(t.console), 7);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_EQ(deity.sacrifices, 8);
    EXPECT_EQ(devotee.equipment, 50);
    EXPECT_EQ(t.row(1), "") << "no status redraw without a gift";
}

// Quitting throws out of the question, but by then the total and the timeout have changed, unlike
// at a prayer, where quitting leaves the records as they were.
TEST_F(SacrificeTest, QuitEndsTheProgramAtTheSignQuestion) {
    devotee.prayerTimeout = 10;
    t.scriptDraws().draw(0, 10, 3);
    t.keys = {"q", "y"};
    EXPECT_THROW(answerSacrifice(t.game, 8), QuitProgram);
    EXPECT_EQ(deity.sacrifices, 8);
    EXPECT_EQ(devotee.prayerTimeout, 0);
}

}  // namespace
}  // namespace quorb
