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
    answerRequest(t.game, "help", 1);
    EXPECT_EQ(t.row(5), "Sounds like she needs some help.");
    EXPECT_EQ(deity.ignored, 1);
}

TEST_F(RequestTest, SacrificeGoesToTheSacrificeWithItsWorth) {
    t.scriptDraws().draw(0, 10, 4);
    answerRequest(t.game, "sacrifice", 5);
    EXPECT_EQ(t.row(5), " (A pretty decent sacrifice.)");
    EXPECT_EQ(deity.sacrifices, 5);
    EXPECT_EQ(devotee.prayerTimeout, 230);
}

TEST_F(RequestTest, BlessingGoesToThePleaAndIgnoresTheArgument) {
    devotee.prayerTimeout = 70;
    t.scriptDraws();
    t.keys.type("i ");
    answerRequest(t.game, "blessing", 99);
    EXPECT_EQ(t.row(5), "Hm, pretty presumptuous of her to ask for help.");
    EXPECT_EQ(deity.ignored, 1);
}

TEST_F(RequestTest, AnyOtherKindIsDroppedWithoutAWordADrawOrAKey) {
    const std::string before = t.screen().text();
    const auto numbers = testing::numbersOf(t.game);
    t.scriptDraws();  // any draw fails the test
    for (const std::string_view kind :
         {"Help", "help ", "", "HELP", "sacrifices", "Sacrifice", "bless", "blessing\n", "smite"}) {
        EXPECT_NO_THROW(answerRequest(t.game, kind, 2)) << "no key may be read for " << kind;
        EXPECT_EQ(t.screen().text(), before) << kind;
        EXPECT_EQ(testing::numbersOf(t.game), numbers) << kind;
    }
}

struct HeadlessCase {
    std::string_view kind;
    std::int16_t argument;
    std::int16_t timeout;
    std::string_view keys;
};

TEST(AnswerRequest, AHeadlessRunMakesTheSameDrawsAndChanges) {
    const HeadlessCase cases[] = {
        {"help", 1, 300, "h "},     {"help", 2, 80, "i "},      {"help", 3, 20, "s "},
        {"help", 2, 300, "s "},     {"sacrifice", 9, 10, "y "}, {"sacrifice", 4, 40, "n"},
        {"blessing", 0, 120, "g "}, {"blessing", 0, 30, "g "},  {"blessing", 0, 90, "s "},
    };
    for (const auto& c : cases) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            testing::RecordingDraws shownDraws(seed);
            testing::RecordingDraws headlessDraws(seed);
            testing::TestGame shown;
            testing::TestGame headless;
            for (testing::TestGame* t : {&shown, &headless}) {
                testing::setUpRecords(t->game);
                t->game.devotee.prayerTimeout = c.timeout;
                t->keys.type(c.keys);
                t->keys.type(c.keys);
            }
            shown.game.random.setSource(&shownDraws);
            headless.game.random.setSource(&headlessDraws);
            headless.console.setDiscarding(true);
            answerRequest(shown.game, c.kind, c.argument);
            answerRequest(headless.game, c.kind, c.argument);
            EXPECT_EQ(headlessDraws.log(), shownDraws.log()) << c.kind << " seed " << seed;
            EXPECT_EQ(testing::numbersOf(headless.game), testing::numbersOf(shown.game))
                << c.kind << " seed " << seed;
            EXPECT_EQ(headless.keys.remaining(), shown.keys.remaining());
            EXPECT_EQ(headless.screen().text(), "");
            EXPECT_NE(shown.screen().text(), "");
        }
    }
}

}  // namespace
}  // namespace quorb
