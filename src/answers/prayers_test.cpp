/*
 * Checks the three answers to a prayer on a scripted console: the wording and offer order per
 * mood, the hit points and counters afterwards, and what happens when the keys run out or the
 * player quits. Fixture tests begin printing at row 5, with the reaction there, the question on
 * row 6 and the outcome from row 7. Random draws are scripted in the order the code must make
 * them.
 */
#include "answers/prayers.h"

#include <gtest/gtest.h>

#include "console/quit.h"
#include "support/answer_fixture.h"

namespace quorb {
namespace {

using PrayerTest = testing::AnswerTest;

// One prayer with its expected reaction and question; insultRow is the scripted result of the
// insult draw and means nothing while insultCount is 0.
struct MoodCase {
    std::int16_t timeout;
    std::int16_t troubleLevel;
    bool male;
    int insultCount;  ///< 0 when no insult is drawn
    int insultRow;
    std::string_view reaction;
    std::string_view question;
};

// Trouble level 1 doubles the limits of the moods: content up to 100 and impatient up to 200,
// against 50 and 100 for levels 2 and 3. So a timeout of 150 is merely impatient at level 1 but
// angry at level 2, and 100 is content at level 1 but impatient at level 2.
TEST(AnswerPrayer, TheMoodSetsTheReactionAndTheOfferOrder) {
    const MoodCase cases[] = {
        {300, 1, false, 3, 2, "That pathetic mortal is praying for help!",
         "Do you want to [s]mite, [i]gnore, or [h]elp her?"},
        {201, 1, true, 4, 4, "That S.O.B is praying for help!",
         "Do you want to [s]mite, [i]gnore, or [h]elp him?"},
        {200, 1, true, 0, 0, "Sounds like he needs some help.",
         "Do you want to [i]gnore, [h]elp, or [s]mite him?"},
        {150, 1, false, 0, 0, "Sounds like she needs some help.",
         "Do you want to [i]gnore, [h]elp, or [s]mite her?"},
        {150, 2, false, 3, 1, "That so-and-so is praying for help!",
         "Do you want to [s]mite, [i]gnore, or [h]elp her?"},
        {101, 3, true, 4, 3, "That weakling is praying for help!",
         "Do you want to [s]mite, [i]gnore, or [h]elp him?"},
        {100, 1, true, 0, 0, "Oh no! Your chosen one is praying for help!",
         "Do you want to [h]elp, [i]gnore, or [s]mite him?"},
        {100, 2, false, 0, 0, "Sounds like she needs some help.",
         "Do you want to [i]gnore, [h]elp, or [s]mite her?"},
        {51, 3, false, 0, 0, "Sounds like she needs some help.",
         "Do you want to [i]gnore, [h]elp, or [s]mite her?"},
        {50, 2, true, 0, 0, "Oh no! Your chosen one is praying for help!",
         "Do you want to [h]elp, [i]gnore, or [s]mite him?"},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        if (c.male) {
            testing::makeMale(t.game.devotee);
        }
        t.game.devotee.prayerTimeout = c.timeout;
        moveCursor(t.console, 5, 1);
        testing::ScriptedDraws& draws = t.scriptDraws();
        if (c.insultCount > 0) {
            // An insult draw is scripted for angry cases only; the remaining count below then
            // shows that it really took place.
            draws.draw(1, c.insultCount, c.insultRow);
        }
        t.keys.type("i ");
        answerPrayer(t.game, c.troubleLevel);
        EXPECT_EQ(t.row(5), c.reaction) << c.timeout << " " << c.troubleLevel;
        EXPECT_EQ(t.row(6), c.question) << c.timeout << " " << c.troubleLevel;
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
}

// Level 2 with a timeout of 300 is angry, so the insult draw comes first, then the new timeout of
// 123, then a fatal draw of 5, which spares him. The status rows already show ans:1 and HP:15(15),
// so they were drawn after the answer took effect.
TEST_F(PrayerTest, HelpHealsFullyAndResetsTheTimeout) {
    testing::makeMale(devotee);
    devotee.prayerTimeout = 300;
    t.scriptDraws().draw(1, 4, 3).skewed(350, 123).draw(0, 30, 5);
    t.keys.type("h ");
    answerPrayer(t.game, 2);
    EXPECT_EQ(t.screen().text(),
              "Deity:   Crom Neutral :( sac:0 ans:1 ign:0 pun:0 minions:0(0)\n"
              "Devotee: human Barbarian Plunderer Dlvl:1 HP:15(15) T:7\n" +
                  std::string(79, '-') +
                  "\n"
                  "\"Help me, Crom!\"\n"
                  "That weakling is praying for help!\n"
                  "Do you want to [s]mite, [i]gnore, or [h]elp him?\n"
                  "Okay, you send a generic healing blessing his way.")
        << t.shown();
    EXPECT_EQ(cursorRow(t.console), 8) << "the --more marker was wiped where it stood";
    EXPECT_EQ(cursorColumn(t.console), 1);
    EXPECT_EQ(t.keys.lastValidKeys(), "") << "the last key read was the pause's";
    EXPECT_EQ(devotee.hitPoints, 15);
    EXPECT_EQ(devotee.prayerTimeout, 123);
    EXPECT_EQ(deity.answered, 1);
    EXPECT_EQ(deity.ignored + deity.punished, 0);
    EXPECT_EQ(t.draws.remaining(), 0U);
}

// The draw of 0 out of 0 to 30 is the fatal one. The answer still counts and the timeout is still
// reset to 280, and the redrawn row shows HP:0(15), so the death comes before the redraw.
TEST_F(PrayerTest, OneHelpInThirtyOneStillLetsTheDevoteeDie) {
    devotee.prayerTimeout = 40;
    t.scriptDraws().skewed(350, 280).draw(0, 30, 0);
    t.keys.type("h ");
    answerPrayer(t.game, 3);
    EXPECT_EQ(t.row(7), "Okay, you send a generic healing blessing her way.");
    EXPECT_EQ(t.row(8), "Hm, she died anyway; I guess the healing wasn't what she needed.");
    EXPECT_EQ(t.row(2), "Devotee: human Barbarian Plunderess Dlvl:1 HP:0(15) T:7");
    EXPECT_EQ(devotee.hitPoints, 0);
    EXPECT_EQ(deity.answered, 1);
    EXPECT_EQ(devotee.prayerTimeout, 280);
}

// The odd maxima show the rounding: 13 / 2 = 6.5 gives 6, while 15 / 2 = 7.5 gives 8. The hit
// points before do not matter, as 0 of 19 rises to 10 and 20 of 15 falls to 8.
TEST(AnswerPrayer, IgnoreLeavesHalfTheMaximumRoundedToEven) {
    const std::tuple<std::int16_t, std::int16_t, std::int16_t> cases[] = {
        // hit points, maximum, hit points after
        {3, 15, 8}, {1, 13, 6}, {4, 5, 2}, {2, 17, 8}, {0, 19, 10}, {20, 15, 8}, {4, 4, 2},
    };
    for (const auto& [hitPoints, maximum, after] : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        t.game.devotee.hitPoints = hitPoints;
        t.game.devotee.maxHitPoints = maximum;
        t.game.devotee.prayerTimeout = 10;
        moveCursor(t.console, 5, 1);
        // The script is empty because a content god who ignores a prayer needs no random number.
        t.scriptDraws();
        t.keys.type("i ");
        answerPrayer(t.game, 1);
        EXPECT_EQ(t.game.devotee.hitPoints, after) << hitPoints << " of " << maximum;
        EXPECT_EQ(t.row(7), "Yeah, let 'em deal with it.");
        EXPECT_EQ(t.game.deity.ignored, 1);
        EXPECT_EQ(t.game.deity.answered + t.game.deity.punished, 0);
        EXPECT_EQ(t.game.devotee.prayerTimeout, 10) << "ignoring keeps the timeout";
    }
}

// The single draw picks kind 5, the minions. Both minion numbers in row 1 read 5 because the
// redraw comes after the smiting, and the hit points and timeout stay as they were.
TEST_F(PrayerTest, SmiteCountsThePunishmentAndTheStatusShowsTheSmiting) {
    devotee.prayerTimeout = 20;
    t.scriptDraws().draw(1, 5, 5);
    t.keys.type("s ");
    answerPrayer(t.game, 1);
    EXPECT_EQ(t.row(7), "Your minions will make short work of her!");
    EXPECT_EQ(t.row(8), "*SHAZAM*");
    EXPECT_EQ(t.row(9), "");
    EXPECT_EQ(t.row(1), "Deity:   Crom Neutral :) sac:0 ans:0 ign:0 pun:1 minions:5(5)");
    EXPECT_EQ(deity.answered + deity.ignored, 0);
    EXPECT_EQ(devotee.hitPoints, 3);
    EXPECT_EQ(devotee.prayerTimeout, 20);
}

// Capitals are not accepted as answers, so "H" and "S" are skipped and "q" throws before any
// branch has touched a counter or the hit points.
TEST_F(PrayerTest, QuitAtTheQuestionCountsNothing) {
    devotee.prayerTimeout = 20;
    t.scriptDraws();
    t.keys = {"H", "S", "q"};
    EXPECT_THROW(answerPrayer(t.game, 1), QuitProgram);
    EXPECT_EQ(deity.answered + deity.ignored + deity.punished, 0);
    EXPECT_EQ(devotee.hitPoints, 3);
}

// The lone "i" is used up by the question, so the pause finds no key and the program ends there.
// The outcome is on row 7 by then, and the marker stays on row 8 because the wait never finished.
TEST_F(PrayerTest, TheAnswerWaitsForTheMorePause) {
    devotee.prayerTimeout = 20;
    t.scriptDraws();
    t.keys.type("i");
    EXPECT_THROW(answerPrayer(t.game, 1), QuitProgram) << "no key was left for the pause";
    EXPECT_EQ(t.row(7), "Yeah, let 'em deal with it.");
    EXPECT_EQ(t.row(8), "--more") << t.shown();
}

}  // namespace
}  // namespace quorb
