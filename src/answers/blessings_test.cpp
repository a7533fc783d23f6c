/*
 * Checks pleas and gifts by scripting the random draws and the keys, then reading back the screen
 * rows and the records. A scripted draw names its range and its result, so a test also fixes the
 * order in which the code asks for numbers, and a remaining count of 0 shows that the whole script
 * was used. Typed keys come in pairs: the answer, then a space for the closing pause.
 */
#include "answers/blessings.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/quit.h"
#include "support/answer_fixture.h"

namespace quorb {
namespace {

using BlessingTest = testing::AnswerTest;

// One plea that is answered with ignore; rows holds the screen lines expected from row 5
// downwards.
struct PleaCase {
    std::int16_t timeout;
    bool male;
    int insultCount;  ///< 0 when no insult is drawn
    std::vector<std::string> rows;
};

// The cases sit on both sides of the mood limits: 50 is still content, 51 and 100 are impatient,
// 101 is angry. The angrier the god, the earlier smiting is offered. A content god says nothing
// first, so the question moves up a row and the reply to ignoring becomes the third line checked.
TEST(AnswerBlessing, TheMoodSetsTheReactionAndTheTwoQuestionLines) {
    const PleaCase cases[] = {
        {120,
         false,
         3,
         {"That pathetic mortal has the audacity to ask for your help?",
          "Do you want to [s]mite her for her impudence, [i]gnore her, or", "[g]rant her a boon?"}},
        {101,
         true,
         4,
         {"That pathetic mortal has the audacity to ask for your help?",
          "Do you want to [s]mite him for his impudence, [i]gnore him, or", "[g]rant him a boon?"}},
        {100,
         false,
         0,
         {"Hm, pretty presumptuous of her to ask for help.",
          "Do you want to [i]gnore her, [g]rant her a boon, or [s]mite her for", "her impudence?"}},
        {51,
         true,
         0,
         {"Hm, pretty presumptuous of him to ask for help.",
          "Do you want to [i]gnore him, [g]rant him a boon, or [s]mite him for", "his impudence?"}},
        {50,
         true,
         0,
         {"Do you want to [g]rant him a boon, [i]gnore him, or [s]mite him for", "his impudence?",
          "Makes sense; he should have to do better!"}},
        {0,
         false,
         0,
         {"Do you want to [g]rant her a boon, [i]gnore her, or [s]mite her for", "her impudence?",
          "Makes sense; she should have to do better!"}},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        if (c.male) {
            testing::makeMale(t.game.devotee);
        }
        t.game.devotee.prayerTimeout = c.timeout;
        // The expected rows count from here, so the cursor must be placed before the answer prints
        // anything.
        moveCursor(t.console, 5, 1);
        testing::ScriptedDraws& draws = t.scriptDraws();
        if (c.insultCount > 0) {
            // Result 2 gives "pathetic mortal" for both genders; only the upper bound differs, 4
            // for a male Devotee and 3 otherwise.
            draws.draw(1, c.insultCount, 2);
        }
        t.keys.type("i ");
        answerBlessing(t.game);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(t.row(5 + static_cast<int>(i)), c.rows[i]) << c.timeout << "\n" << t.shown();
        }
        EXPECT_EQ(t.game.deity.ignored, 1);
        EXPECT_EQ(t.game.deity.answered + t.game.deity.punished, 0);
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
}

// A timeout of 40 is below 50, so chance 0 makes the gift magical. Had the reset to 200 come
// first, the same chance would have given blessed junk. Equipment goes from 50 to 50 + 321 = 371.
TEST_F(BlessingTest, TheBoonIsJudgedBeforeTheTimeoutIsReset) {
    devotee.prayerTimeout = 40;
    // The script order is the point here: chance, amount, and only then the skewed draw for the
    // new timeout.
    t.scriptDraws().draw(0, 3, 0).draw(100, 500, 321).skewed(350, 200);
    t.keys.type("g ");
    answerBlessing(t.game);
    EXPECT_EQ(t.row(7), "Okay, you send some magical junk her way.");
    EXPECT_EQ(t.row(8), "");
    EXPECT_EQ(devotee.equipment, 371);
    EXPECT_EQ(devotee.prayerTimeout, 200);
    EXPECT_EQ(deity.answered, 1);
    EXPECT_EQ(devotee.hitPoints, 3) << "a boon does not heal";
    EXPECT_EQ(t.draws.remaining(), 0U);
}

// With the amulet the new timeout is drawn with 450 instead of 350. The timeout of 90 also makes
// the god impatient, which needs no insult draw, and rules magical junk out.
TEST_F(BlessingTest, AGrantedBoonUsesTheAmuletScale) {
    devotee.prayerTimeout = 90;
    devotee.hasAmulet = true;
    t.scriptDraws().draw(0, 3, 2).draw(10, 100, 10).skewed(450, 600);
    t.keys.type("g ");
    answerBlessing(t.game);
    EXPECT_EQ(t.row(5), "Hm, pretty presumptuous of her to ask for help.");
    EXPECT_EQ(t.row(8), "Okay, you bless some of her junk.");
    EXPECT_EQ(devotee.equipment, 60);
    EXPECT_EQ(devotee.prayerTimeout, 600);
    EXPECT_EQ(t.draws.remaining(), 0U);
}

// The counter in the record has risen to 1 while the row still reads ans:0; a prayer, in contrast,
// redraws the status after its answer.
TEST_F(BlessingTest, TheStatusRowsAreNotRedrawnAfterTheAnswer) {
    devotee.prayerTimeout = 40;
    t.scriptDraws().draw(0, 3, 1).draw(10, 100, 55).skewed(350, 300);
    t.keys.type("g ");
    answerBlessing(t.game);
    EXPECT_EQ(deity.answered, 1);
    EXPECT_EQ(t.row(1), "Deity:   Crom Neutral :) sac:0 ans:0 ign:0 pun:0 minions:0(0)")
        << "the rows stand as they were drawn before the key";
}

// The three draws are the insult (3, weakling), the kind of smiting (4, the curse) and the wear
// (20), which takes the equipment from 50 to 30. The question fills rows 6 and 7, so the curse
// starts on row 8.
TEST_F(BlessingTest, SmitingIsFollowedOnlyByThePause) {
    devotee.prayerTimeout = 200;
    t.scriptDraws().draw(1, 3, 3).draw(1, 5, 4).draw(20, 50, 20);
    t.keys.type("s ");
    answerBlessing(t.game);
    EXPECT_EQ(t.row(5), "That weakling has the audacity to ask for your help?");
    EXPECT_EQ(t.row(8), "Let her equipment be blackened with a foul curse!");
    EXPECT_EQ(t.row(9), "*SHUM*");
    EXPECT_EQ(t.row(10), "");
    EXPECT_EQ(cursorRow(t.console), 10);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_EQ(deity.punished, 1);
    EXPECT_EQ(devotee.equipment, 30);
    EXPECT_EQ(devotee.prayerTimeout, 200) << "smiting keeps the timeout";
}

// The "h" of a prayer and the capitals are passed over, "q" throws, and the final "g" stays
// unread, which is why one key remains and no counter moves.
TEST_F(BlessingTest, PrayerKeysDoNotAnswerAPlea) {
    devotee.prayerTimeout = 0;
    t.scriptDraws();
    t.keys = {"h", "G", "I", "q", "g"};
    EXPECT_THROW(answerBlessing(t.game), QuitProgram);
    EXPECT_EQ(t.keys.remaining(), 1U);
    EXPECT_EQ(deity.answered + deity.ignored + deity.punished, 0);
}

// One gift: magical tells which amount range the code must ask for, given the timeout and the
// chance.
struct GiftCase {
    std::int16_t timeout;
    int chance;
    bool magical;
    int amount;
};

// Magic needs both conditions. 49 with chance 0 is magical, 49 with chance 1 is not, and 50 with
// chance 0 is not either. The amounts include both ends of each range, 100 and 500 as well as 10
// and 100.
TEST(SendGift, MagicalJunkOnlyBelowFiftyWithOneChanceInFour) {
    const GiftCase cases[] = {
        {0, 0, true, 100},  {49, 0, true, 500},  {49, 1, false, 10},  {40, 3, false, 100},
        {50, 0, false, 42}, {300, 0, false, 77}, {300, 3, false, 10},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        testing::setUpRecords(t.game);
        testing::makeMale(t.game.devotee);
        t.game.devotee.prayerTimeout = c.timeout;
        // Taken before the gift, so that putting the equipment back to 50 afterwards must restore
        // the same numbers; a stray change to a counter or to the timeout would show as a
        // difference.
        const auto before = testing::numbersOf(t.game);
        testing::ScriptedDraws& draws = t.scriptDraws().draw(0, 3, c.chance);
        if (c.magical) {
            draws.draw(100, 500, c.amount);
        } else {
            draws.draw(10, 100, c.amount);
        }
        sendGift(t.game);
        EXPECT_EQ(t.row(1), c.magical ? "Okay, you send some magical junk his way."
                                      : "Okay, you bless some of his junk.")
            << c.timeout << " " << c.chance;
        EXPECT_EQ(t.row(2), "");
        EXPECT_EQ(t.game.devotee.equipment, 50 + c.amount);
        t.game.devotee.equipment = 50;
        EXPECT_EQ(testing::numbersOf(t.game), before) << "the gift changes only the equipment";
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
}

}  // namespace
}  // namespace quorb
