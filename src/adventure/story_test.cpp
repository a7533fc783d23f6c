/*
 * Compares the story texts with whole screens, both while the game waits for a key and after it
 * has gone on. The key source keeps a picture of the screen at each wait, so the number of shots
 * is the number of pauses and a shot's text shows where the "--more" stood. The expected texts are
 * written out already wrapped, which pins the line breaks too. Screens of different heights cover
 * the victory's extra pause.
 */
#include "adventure/story.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/output.h"
#include "support/snapshot_keys.h"
#include "support/test_game.h"

namespace quorb {
namespace {

// The console is built on keys and the game on the console, so the three members must stay in this
// order.
struct StoryTest : ::testing::Test {
    testing::SnapshotKeys keys;
    Console console{keys};
    Game game{console};

    // The key source has to know the console before the first wait, or it would have no screen to
    // picture.
    void SetUp() override { keys.watchScreen(console); }
    // Fills in just the words the introduction and the Amulet's message use; the rest of the
    // Devotee stays as the game sets it up.
    void makeDevotee(std::string_view race, std::string_view title, bool male) {
        Devotee& devotee = game.devotee;
        devotee.raceName = race;
        devotee.rankTitle = title;
        devotee.pronounSubject = male ? "he" : "she";
        devotee.pronounSubjectCap = male ? "He" : "She";
        devotee.pronounPossessiveCap = male ? "His" : "Her";
    }
    // The pantheon and alignment choose the rivals, while the name appears in the offering. The
    // code under test does not compare them, so a test has to pass a name that fits.
    void makeDeity(std::int16_t pantheon, std::int16_t alignment, std::string_view name) {
        game.deity.pantheon = pantheon;
        game.deity.alignment = alignment;
        game.deity.name = name;
    }
};

// The start of the introduction is the same for every Devotee. Its last sentence breaks after
// "deserved" at 60 characters, since "ascendance" would make 71.
constexpr std::string_view kSacredBook =
    "It is written in your most sacred book:\n"
    "\n"
    "   After the Creation, the cruel god Moloch rebelled against the\n"
    "   authority of Marduk the Creator.  Moloch stole from Marduk the most\n"
    "   powerful of all the artifacts of the gods, the Amulet of Yendor,\n"
    "   and he hid it in the dark cavities of Gehennom, the Under World,\n"
    "   where he now lurks, and bides his time.\n"
    "\n"
    "You seek to possess the Amulet, and with it to gain deserved\n"
    "ascendance over the other gods.\n"
    "\n";

TEST_F(StoryTest, TheIntroductionTellsTheTaleAndPausesUnderIt) {
    makeDevotee("human", "Plunderess", false);
    showIntroduction(game);
    const std::string shown = std::string(kSacredBook) +
                              "One young human, now a newly trained Plunderess, has been heralded\n"
                              "from birth as your instrument.  She is destined to recover the\n"
                              "Amulet for you, or die in the attempt.  Her hour of destiny has\n"
                              "come.  May she go bravely with you!";
    // Stops the test here if there was no pause, because the next line reads the first shot.
    ASSERT_EQ(keys.shots.size(), 1U);
    EXPECT_EQ(keys.shots[0], shown + "\n\n--more");
    // The marker is gone once the key is read, so the final screen is the shot without its last
    // two rows.
    EXPECT_EQ(console.screen().text(), shown);
    // The tale takes 11 rows and the destiny 4, and an empty row follows, so the marker stood on
    // row 17 and the cursor returns to its start.
    EXPECT_EQ(cursorRow(console), 17);
    EXPECT_EQ(cursorColumn(console), 1);
}

// The shorter race and pronouns shift the breaks: "Amulet" now ends the second line, where it
// began the third for the Plunderess.
TEST_F(StoryTest, TheIntroductionOfAMaleDevotee) {
    makeDevotee("dwarf", "Troglodyte", true);
    showIntroduction(game);
    EXPECT_EQ(console.screen().text(),
              std::string(kSacredBook) +
                  "One young dwarf, now a newly trained Troglodyte, has been heralded\n"
                  "from birth as your instrument.  He is destined to recover the Amulet\n"
                  "for you, or die in the attempt.  His hour of destiny has come.  May\n"
                  "he go bravely with you!");
}

TEST_F(StoryTest, TheAmuletIsTakenOnceWithAMessageAndAPause) {
    makeDevotee("elf", "Evoker", false);
    getAmulet(game);
    EXPECT_TRUE(game.devotee.hasAmulet);
    ASSERT_EQ(keys.shots.size(), 1U);
    EXPECT_EQ(keys.shots[0], "She got the Amulet! Awesome!\n--more");
    // The second call must leave the screen, the flag and the count of waits as they were.
    getAmulet(game);
    EXPECT_EQ(keys.shots.size(), 1U);
    EXPECT_EQ(console.screen().text(), "She got the Amulet! Awesome!");
    EXPECT_TRUE(game.devotee.hasAmulet);
}

TEST(RivalGods, TheOtherTwoGodsOfThePantheonInEntryOrder) {
    // Leaving out the first, second and third god in turn shows that " AND " stands between the
    // two names in every case.
    const std::tuple<std::int16_t, std::int16_t, std::string_view> cases[] = {
        {11, 1, "Odin AND Loki"},
        {11, 2, "Tyr AND Loki"},
        {11, 3, "Tyr AND Odin"},
        {5, 2, "Lugh AND Manannan Mac Lir"},
    };
    for (const auto& [pantheon, alignment, rivals] : cases) {
        testing::TestGame t;
        t.game.deity.pantheon = pantheon;
        t.game.deity.alignment = alignment;
        EXPECT_EQ(rivalGods(t.game), rivals);
    }
}

// Seven rows with the empty one at the end, for a Deity whose rivals are Odin and Loki. The pause,
// where there is one, comes right after them.
constexpr std::string_view kOpening =
    "You feel a rush of power as your chosen one places the Amulet of\n"
    "Yendor on your altar. At last, the Amulet is yours!\n"
    "\n"
    "\n"
    "You rush to the Hall of Spoilers to review the Amulet's\n"
    "capabilities, already dreaming of primacy over Odin AND Loki\n"
    "\n";

// Seventeen rows, from the Amulet's heading to the end of the task.
constexpr std::string_view kClosing =
    "| Amulet of Yendor\n"
    "|\n"
    "| When carried, you get all of the following (mostly bad):\n"
    "|  * You get clairvoyance, if it is not blocked.\n"
    "|  * When casting spells, your energy is drained.\n"
    "|  * Hunger is increased (additional to normal amulet hunger).\n"
    "|  * Your luck timeout is increased.\n"
    "|  * Monster difficulty will depend on your deepest level reached, not your\n"
    "|    current dungeon level.\n"
    "|  * Monsters are less likely to be generated asleep.\n"
    "...\n"
    "\n"
    "Hmm...\n"
    "\n"
    "Perhaps Moloch would be amenable to taking the Amulet back. You\n"
    "begin casting about for another chosen one to carry out this\n"
    "important task...";

// The fixture's screen has 25 rows and the victory needs 29, so the offering waits twice: once
// under its own words and once under the opening.
TEST_F(StoryTest, TheOfferingPausesThenTheVictoryBeginsBelowTheStatusRowsAndPausesAgain) {
    makeDeity(11, 1, "Tyr");
    clearScreen(console);
    printText(console, "earlier text", Line::end);
    offerAmulet(game);
    EXPECT_TRUE(game.devotee.amuletOffered);
    // On 25 rows the description and the reckoning would push the opening off the screen:
    // a pause after it, and none at the end.
    ASSERT_EQ(keys.shots.size(), 2U);
    // The text from before the offering is still there, as the screen is cleared after this first
    // pause.
    EXPECT_EQ(keys.shots[0],
              "earlier text\n"
              "\"Oh Tyr, your humble servant offers to your glory the object of this\n"
              "sacred quest...\"\n"
              "--more");
    // The three empty rows at the top are the ones kept for the status.
    EXPECT_EQ(keys.shots[1], "\n\n\n" + std::string(kOpening) + "--more");
    // The rest follows where the marker stood, scrolling the opening up.
    EXPECT_EQ(console.screen().trimmedRow(8), "| Amulet of Yendor");
    // The closing starts on row 11 and its 17 rows would leave the cursor on row 28. Scrolling up
    // by 3 brings it to 25, the heading to row 8 and the last line to row 24.
    EXPECT_EQ(console.screen().trimmedRow(24), "important task...");
    EXPECT_EQ(cursorRow(console), 25);
    EXPECT_EQ(cursorColumn(console), 1);
}

TEST(Story, OnATallScreenTheVictoryHasNoPauseOfItsOwn) {
    testing::SnapshotKeys keys;
    // Forty rows are more than the 29 needed, so the whole victory stays in view and can be
    // compared in one piece.
    Console console(keys, 40);
    keys.watchScreen(console);
    Game game(console);
    game.deity.pantheon = 11;
    game.deity.alignment = 1;
    showVictory(game);
    EXPECT_EQ(keys.shots.size(), 1U);
    EXPECT_EQ(console.screen().text(), "\n\n\n" + std::string(kOpening) + std::string(kClosing));
    // The text fills rows 4 to 27 and the cursor waits below it, as the victory has no pause at
    // its end.
    EXPECT_EQ(cursorRow(console), 28);
}

TEST(Story, TheVictoryPausesOfItsOwnOnlyWhereItWouldNotFitBelowTheStatusRows) {
    // From row 4: the opening (7 rows, or 8 with a rivals text of three lines), the Amulet's
    // description and the task (18 rows), and the reckoning's empty line and pause.
    struct Case {
        std::int16_t pantheon;
        std::int16_t alignment;
        int height;
        bool pauses;
    };
    // The heights lie on both sides of the limit: 29 rows are enough for the short rivals text and
    // 30 for the long one.
    const Case cases[] = {
        {11, 1, 28, true},
        {11, 1, 29, false},
        {9, 3, 29, true},
        {9, 3, 30, false},
    };
    for (const Case& c : cases) {
        testing::SnapshotKeys keys;
        Console console(keys, c.height);
        keys.watchScreen(console);
        Game game(console);
        game.deity.pantheon = c.pantheon;
        game.deity.alignment = c.alignment;
        showVictory(game);
        // The first wait is the offering's own, before the screen is cleared.
        EXPECT_EQ(keys.shots.size(), c.pauses ? 2U : 1U)
            << "pantheon " << c.pantheon << " on " << c.height << " rows";
    }
}

// "Amaterasu Omikami AND" fills the second line to 68 characters, so "Raijin" takes a third row.
// This is the case that makes the opening 8 rows high.
TEST_F(StoryTest, ALongRivalNameWrapsOntoAThirdLine) {
    makeDeity(9, 3, "Susanowo");
    showVictory(game);
    ASSERT_EQ(keys.shots.size(), 2U);
    // The second shot is the one to look at: the first was taken before the screen was cleared.
    const std::string shown = keys.shots[1];
    EXPECT_NE(shown.find("\nYou rush to the Hall of Spoilers to review the Amulet's\n"
                         "capabilities, already dreaming of primacy over Amaterasu Omikami AND\n"
                         "Raijin\n\n--more"),
              std::string::npos)
        << shown;
}

// The row counts come from the wrapped texts and the screen's height, not from what was printed,
// so the same keys are asked for with or without output.
TEST_F(StoryTest, NothingIsShownWhileDiscardingButThePausesAndFlagsRemain) {
    makeDevotee("human", "Digger", true);
    makeDeity(1, 1, "Quetzalcoatl");
    console.setDiscarding(true);
    showIntroduction(game);
    getAmulet(game);
    offerAmulet(game);
    // The same waits as a game whose output is shown: the introduction's, the Amulet's, and
    // the offering's two on 25 rows.
    EXPECT_EQ(keys.shots.size(), 4U);
    EXPECT_TRUE(game.devotee.hasAmulet);
    EXPECT_TRUE(game.devotee.amuletOffered);
    EXPECT_EQ(console.screen().text(), "");
}

}  // namespace
}  // namespace quorb
