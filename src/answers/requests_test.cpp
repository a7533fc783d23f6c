/*
 * Checks that a request reaches the right handler with its argument, and that a console which
 * discards its output changes nothing else. The first tests recognise the handler by its wording
 * and counters. The last one plays the same request twice from equal seeds, shown and headless,
 * and compares draws, records and unread keys.
 */
#include "answers/requests.h"

#include <gtest/gtest.h>

#include "support/answer_fixture.h"

namespace quorb {
namespace {

using RequestTest = testing::AnswerTest;

TEST_F(RequestTest, HelpGoesToThePrayerWithItsTroubleLevel) {
    devotee.prayerTimeout = 150;
    t.scriptDraws();  // trouble level 1 judges 150 against 200: no insult is drawn
    t.keys.type("i ");
    answerRequest(t.game, RequestKind::help, 1);
    EXPECT_EQ(t.row(5), "Sounds like she needs some help.");
    EXPECT_EQ(deity.ignored, 1);
}

// Worth 5 against a maximum of 15 is decent, since 25 is above 15 but not above 30. The timeout
// stays above 0, so no question comes and no key is scripted.
TEST_F(RequestTest, SacrificeGoesToTheSacrificeWithItsWorth) {
    t.scriptDraws().draw(0, 10, 4);
    answerRequest(t.game, RequestKind::sacrifice, 5);
    EXPECT_EQ(t.row(5), " (A pretty decent sacrifice.)");
    EXPECT_EQ(deity.sacrifices, 5);
    EXPECT_EQ(devotee.prayerTimeout, 230);
}

// The argument 99 leaves no trace: the timeout of 70 alone makes the god impatient.
TEST_F(RequestTest, BlessingGoesToThePleaAndIgnoresTheArgument) {
    devotee.prayerTimeout = 70;
    t.scriptDraws();
    t.keys.type("i ");
    answerRequest(t.game, RequestKind::blessing, 99);
    EXPECT_EQ(t.row(5), "Hm, pretty presumptuous of her to ask for help.");
    EXPECT_EQ(deity.ignored, 1);
}

// One request with the keys for a full answer, including the space for the pause where one
// follows.
struct HeadlessCase {
    RequestKind kind;
    std::int16_t argument;
    std::int16_t timeout;
    std::string_view keys;
};

// Nine cases with 40 seeds each give 360 pairs of runs, so both rare and common draws get a chance
// to part the two.
TEST(AnswerRequest, AHeadlessRunMakesTheSameDrawsAndChanges) {
    const HeadlessCase cases[] = {
        {RequestKind::help, 1, 300, "h "},     {RequestKind::help, 2, 80, "i "},
        {RequestKind::help, 3, 20, "s "},      {RequestKind::help, 2, 300, "s "},
        {RequestKind::sacrifice, 9, 10, "y "}, {RequestKind::sacrifice, 4, 40, "n"},
        {RequestKind::blessing, 0, 120, "g "}, {RequestKind::blessing, 0, 30, "g "},
        {RequestKind::blessing, 0, 90, "s "},
    };
    for (const auto& c : cases) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            // The draws are declared before the games that point to them, so they are destroyed
            // after them.
            testing::RecordingDraws shownDraws(seed);
            testing::RecordingDraws headlessDraws(seed);
            testing::TestGame shown;
            testing::TestGame headless;
            for (testing::TestGame* t : {&shown, &headless}) {
                testing::setUpRecords(t->game);
                t->game.devotee.prayerTimeout = c.timeout;
                t->keys.type(c.keys);
                // The second helping leaves spare keys, so a run that read one key too many would
                // show in the remaining count instead of ending early.
                t->keys.type(c.keys);
            }
            shown.game.random.setSource(&shownDraws);
            headless.game.random.setSource(&headlessDraws);
            headless.console.setDiscarding(true);
            answerRequest(shown.game, c.kind, c.argument);
            answerRequest(headless.game, c.kind, c.argument);
            EXPECT_EQ(headlessDraws.log(), shownDraws.log())
                << static_cast<int>(c.kind) << " seed " << seed;
            EXPECT_EQ(testing::numbersOf(headless.game), testing::numbersOf(shown.game))
                << static_cast<int>(c.kind) << " seed " << seed;
            // Even without output the keys must be read, or later answers would go to the wrong
            // questions.
            EXPECT_EQ(headless.keys.remaining(), shown.keys.remaining());
            EXPECT_EQ(headless.screen().text(), "");
            EXPECT_NE(shown.screen().text(), "");
        }
    }
}

}  // namespace
}  // namespace quorb
