/*
 * Plays single turns and whole quests on a test console with scripted random draws and typed keys,
 * then compares counters and screen text. A scripted draw gives the range that is expected and the
 * value to return, so the scripts follow the exact order of draws within a turn, and adding or
 * moving a draw in the event code upsets them. A remaining count of 0 after a run shows that the
 * planned draws or keys were used up.
 */
#include "game/play_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/output.h"
#include "support/barbarians.h"
#include "support/snapshot_keys.h"
#include "support/test_game.h"

namespace quorb {
namespace {

void setUp(testing::TestGame& t) { testing::setUpBarbarians(t.game); }

// Each case is one turn. From 3 of 15 the Devotee heals 6 and reaches 9; 10 would reach 16 and is
// capped at 15; 22 also falls to 15, since the cap holds for a value already above it; -5 rises to
// 1, because playTurn does not ask whether the Devotee is active. The timeout drops by one but
// stops at 0.
TEST(PlayTurn, RegeneratesUpToTheMaximumAndCountsDownThePatience) {
    const std::tuple<std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                     std::int16_t>
        cases[] = {
            // hit points, maximum, timeout; afterwards
            {10, 15, 300, 15, 15, 299}, {3, 15, 0, 9, 15, 0}, {15, 15, 1, 15, 15, 0},
            {22, 15, 2, 15, 15, 1},     {1, 4, 50, 4, 4, 49}, {-5, 15, 7, 1, 15, 6},
        };
    for (const auto& [hitPoints, maximum, timeout, hitPointsAfter, maximumAfter, timeoutAfter] :
         cases) {
        testing::TestGame t;
        setUp(t);
        Devotee& devotee = t.game.devotee;
        devotee.hitPoints = hitPoints;
        devotee.maxHitPoints = maximum;
        devotee.prayerTimeout = timeout;
        devotee.turn = 41;
        devotee.turnsOnLevel = 6;
        devotee.minionsActive = 2;  // the event then makes no draw and changes nothing else
        t.scriptDraws();
        playTurn(t.game);
        EXPECT_EQ(devotee.hitPoints, hitPointsAfter) << hitPoints << "/" << maximum;
        EXPECT_EQ(devotee.maxHitPoints, maximumAfter);
        EXPECT_EQ(devotee.prayerTimeout, timeoutAfter) << timeout;
        EXPECT_EQ(devotee.turn, 42);
        EXPECT_EQ(devotee.turnsOnLevel, 7);
        // The fall from 2 to 1 is the event's own trace and shows that the turn reached it.
        EXPECT_EQ(devotee.minionsActive, 1);
    }
}

TEST(PlayTurn, TheEventSeesTheNewCountAndTheStatusShowsItsOutcome) {
    testing::TestGame t;
    setUp(t);
    Devotee& devotee = t.game.devotee;
    devotee.turnsOnLevel = 2;  // 3 during the turn: goodie odds 21
    // A spot away from the status rows, to show below that drawing them puts the cursor back.
    moveCursor(t.console, 10, 5);
    // The ranges depend on the turn count: at a count of 1 the later tests expect 20 and 99, here
    // at 3 they are 21 and 97. Counting after the event would ask for other ranges.
    t.scriptDraws().draw(0, 21, 1).draw(0, 97, 0).draw(1, 4, 3);
    playTurn(t.game);
    EXPECT_EQ(t.draws.remaining(), 0U);
    EXPECT_EQ(t.row(1), "Deity:   Crom Neutral :( sac:0 ans:0 ign:0 pun:0 minions:0(0)");
    EXPECT_EQ(t.row(2), "Devotee: human Barbarian Plunderess Dlvl:2 HP:15(15) T:1");
    EXPECT_EQ(t.row(3), std::string(79, '-'));
    EXPECT_EQ(cursorRow(t.console), 10);
    EXPECT_EQ(cursorColumn(t.console), 5);
    // The 3 turns are filed under level 1, which was left during this turn, not under the new
    // level 2.
    EXPECT_EQ(t.game.levelTurns[1], 3);
}

// One finished quest and the text it must produce. The ending is blank for an offered Amulet,
// since the victory is told during a turn and none is played here.
struct ReckoningCase {
    std::string_view name;
    std::int16_t hitPoints;
    bool quit;
    bool amuletOffered;
    bool male;
    std::int32_t score;
    std::string_view ending;  ///< the lines that tell how the quest ended
    std::string_view scored;
    std::string_view tithe;
    // The score left in the Devotee: the cut at death is written back, the tithe is not
    // subtracted.
    std::int32_t scoreAfter;
};

// Each Devotee is already dead, has quit or has offered the Amulet, so playGame goes from the
// opening straight to the reckoning. The single-precision 0.9 lies just below 0.9, so 100 becomes
// 89.999998 and is rounded down to 89, whose tithe of 8.9 becomes 8. Two cases combine 0 hit
// points with a flag, to pin down which ending wins.
TEST(PlayGame, TheFinalReckoning) {
    const ReckoningCase cases[] = {
        {"death cuts 100 to 89", 0, 0, 0, false, 100,
         "Argh! Your chosen one just died!\nAll the other gods laugh at you.\n",
         "Your chosen one scored 89  points before dying.", "Your tithe of that is 8 points.", 89},
        {"death cuts 10 to 8", -3, 0, 0, false, 10,
         "Argh! Your chosen one just died!\nAll the other gods laugh at you.\n",
         "Your chosen one scored 8  points before dying.", "Your tithe of that is 0 points.", 8},
        {"death cuts 1 to 0, plural", 0, 0, 0, false, 1,
         "Argh! Your chosen one just died!\nAll the other gods laugh at you.\n",
         "Your chosen one scored 0  points before dying.", "Your tithe of that is 0 points.", 0},
        {"a score past 16 bits", 0, 0, 0, false, 40000,
         "Argh! Your chosen one just died!\nAll the other gods laugh at you.\n",
         "Your chosen one scored 35999  points before dying.", "Your tithe of that is 3599 points.",
         35999},
        {"a tithe in exponent form", 0, 0, 0, false, 123456789,
         "Argh! Your chosen one just died!\nAll the other gods laugh at you.\n",
         "Your chosen one scored 111111107  points before dying.",
         "Your tithe of that is 1.111111e+07 points.", 111111107},
        {"the offering of a single point", 15, 0, 1, false, 1, "",
         "Your chosen one scored 1  point before sacrificing the Amulet.",
         "Your tithe of that is 0 points.", 1},
        {"the offering comes before death", 0, 0, 1, true, 12345, "",
         "Your chosen one scored 12345  points before sacrificing the Amulet.",
         "Your tithe of that is 1234 points.", 12345},
        {"quitting keeps the score whole", 8, 1, 0, false, 250,
         "What the?!? Your chosen one just quit her quest!\nAll the other gods laugh at you.\n",
         "Your chosen one scored 250  points before quitting.",
         "Because she quit, you get none of that.", 250},
        {"quitting comes before death", 0, 1, 0, true, 1,
         "What the?!? Your chosen one just quit his quest!\nAll the other gods laugh at you.\n",
         "Your chosen one scored 1  point before quitting.",
         "Because he quit, you get none of that.", 1},
    };
    for (const ReckoningCase& c : cases) {
        testing::TestGame t;
        setUp(t);
        Devotee& devotee = t.game.devotee;
        devotee.hitPoints = c.hitPoints;
        devotee.quit = c.quit;
        devotee.amuletOffered = c.amuletOffered;
        devotee.score = c.score;
        // Only the two pronouns that the reckoning prints are replaced, so the status row says
        // Plunderess for a male Devotee too.
        if (c.male) {
            devotee.pronounSubject = "he";
            devotee.pronounPossessive = "his";
        }
        // One key for the pause before the score; none may remain afterwards, which shows that the
        // pause took it.
        t.keys.type(" ");
        t.scriptDraws();  // no turn is played
        playGame(t.game);
        EXPECT_EQ(devotee.score, c.scoreAfter) << c.name;
        EXPECT_EQ(t.keys.remaining(), 0U) << c.name;
        // The status rows paint over the opening lines; the pause leaves an empty row.
        const std::string statusRows =
            "Deity:   Crom Neutral :( sac:0 ans:0 ign:0 pun:0 minions:0(0)\n"
            "Devotee: human Barbarian Plunderess Dlvl:1 HP:" +
            std::to_string(c.hitPoints) + "(15) T:0\n" + std::string(79, '-') + "\n";
        // Three empty rows follow the ending: one printed before the pause, the row of the pause
        // itself, and one after it.
        EXPECT_EQ(t.screen().text(), statusRows + std::string(c.ending) + "\n\n\n" +
                                         std::string(c.scored) + "\n" + std::string(c.tithe))
            << c.name << "\n"
            << t.shown();
    }
}

// Passes draws on to the scripted ones and keeps the screen as it stood at the first draw.
class FirstDrawShot : public DrawSource {
  public:
    // Both objects are held by reference and not owned, so they must outlive this one.
    FirstDrawShot(DrawSource& next, const Console& console) : next_(next), console_(console) {}
    std::uint32_t nextWord(const DrawRequest& request) override {
        // An empty shot doubles as the mark that none was taken yet; the opening lines are on
        // screen by the first draw, so later draws leave it alone.
        if (shot.empty()) {
            shot = console_.screen().text();
        }
        return next_.nextWord(request);
    }
    std::string shot;

  private:
    DrawSource& next_;
    const Console& console_;
};

TEST(PlayGame, OpensThenPlaysTurnsUntilTheDevoteeQuits) {
    testing::TestGame t;
    setUp(t);
    Devotee& devotee = t.game.devotee;
    devotee.hitPoints = 4;
    // Healing would lift 4 to 10, but the maximum holds it at 4, below the 5 that matters in the
    // fight.
    devotee.maxHitPoints = 4;
    devotee.score = 3;
    // Nothing fires; a weakling is fought, and the Devotee, below 5, flees at once.
    t.draws.draw(0, 20, 1).draw(0, 99, 1).draw(0, 300, 1).draw(0, 100, 1).draw(0, 100, 1);
    t.draws.draw(0, 6, 2).draw(0, 0, 0).draw(0, 4, 0);
    FirstDrawShot shot(t.draws, t.console);
    // The scripted draws are not set as the source themselves; they answer through shot.
    t.game.random.setSource(&shot);
    t.keys.type(" ");
    playGame(t.game);
    EXPECT_EQ(t.draws.remaining(), 0U);
    // The status rows have painted over these lines by the end, so they can be read only from the
    // earlier shot.
    EXPECT_EQ(shot.shot,
              "Hello, Crom, Neutral protector of Barbarians.\n"
              "Your chosen one has just entered the dungeon.\n"
              "...");
    EXPECT_EQ(devotee.turn, 1);
    EXPECT_EQ(t.screen().text(),
              "Deity:   Crom Neutral :( sac:0 ans:0 ign:0 pun:0 minions:0(0)\n"
              "Devotee: human Barbarian Plunderess Dlvl:1 HP:4(4) T:1\n" +
                  std::string(79, '-') +
                  "\n"
                  "What the?!? Your chosen one just quit her quest!\n"
                  "All the other gods laugh at you.\n"
                  "\n"
                  "\n"
                  "\n"
                  "Your chosen one scored 3  points before quitting.\n"
                  "Because she quit, you get none of that.")
        << t.shown();
    // The last text is on row 10, so the cursor at the start of row 11 shows that its line was
    // ended too.
    EXPECT_EQ(cursorRow(t.console), 11);
    EXPECT_EQ(cursorColumn(t.console), 1);
}

// The blow takes 5 to -1, the status row shows the negative number, and the loop stops after that
// one turn. The score of 20 is cut to 17.9999995, so 17, and the tithe of 1.7 becomes 1.
TEST(PlayGame, ADeathDuringATurnShowsOnTheStatusAndEndsTheGame) {
    testing::TestGame t;
    setUp(t);
    Devotee& devotee = t.game.devotee;
    devotee.hitPoints = 5;
    devotee.maxHitPoints = 5;
    devotee.equipment = 0;
    devotee.score = 20;
    t.keys.type(" ");
    // Nothing fires; a monster of level 4 outlives a miss, and its blow of 3 costs 6 of 5.
    t.scriptDraws().draw(0, 20, 1).draw(0, 99, 1).draw(0, 300, 1).draw(0, 100, 1).draw(0, 100, 1);
    t.draws.draw(0, 6, 6).draw(4, 28, 4).draw(0, 3, 0).draw(3, 4, 3);
    t.draws.draw(0, 3, 1).draw(0, 4, 3).draw(0, 2, 0).draw(2, 10, 2).draw(1, 4, 1);
    playGame(t.game);
    EXPECT_EQ(t.draws.remaining(), 0U);
    EXPECT_EQ(devotee.turn, 1);
    EXPECT_EQ(t.row(2), "Devotee: human Barbarian Plunderess Dlvl:1 HP:-1(5) T:1");
    EXPECT_EQ(t.row(4), "Argh! Your chosen one just died!");
    EXPECT_EQ(t.row(9), "Your chosen one scored 17  points before dying.");
    EXPECT_EQ(t.row(10), "Your tithe of that is 1 points.");
}

// The step from level 64 to 65 with the Amulet in hand sets amuletOffered, which ends the loop
// after one turn. The score of 1 is not cut, as it would be at death, and so takes the singular
// "point".
TEST(PlayGame, TheOfferingEndsTheGameInTheTurnOfArrival) {
    testing::TestGame t;
    setUp(t);
    Devotee& devotee = t.game.devotee;
    devotee.dungeonLevel = 64;
    devotee.hasAmulet = true;
    devotee.score = 1;
    t.keys.type("   ");  // before the victory screen, within it, and before the reckoning
    t.scriptDraws().draw(0, 20, 1).draw(0, 99, 0).draw(1, 4, 4);
    playGame(t.game);
    EXPECT_EQ(t.draws.remaining(), 0U);
    EXPECT_EQ(t.keys.remaining(), 0U);
    EXPECT_EQ(devotee.turn, 1);
    EXPECT_EQ(devotee.dungeonLevel, 65);
    EXPECT_TRUE(devotee.amuletOffered);
    EXPECT_EQ(t.row(2), "| Amulet of Yendor") << t.shown();
    EXPECT_EQ(t.row(18), "important task...");
    EXPECT_EQ(t.row(19), "");
    EXPECT_EQ(t.row(20), "");
    EXPECT_EQ(t.row(21), "");
    EXPECT_EQ(t.row(22), "");
    EXPECT_EQ(t.row(23), "Your chosen one scored 1  point before sacrificing the Amulet.");
    EXPECT_EQ(t.row(24), "Your tithe of that is 0 points.");
    EXPECT_EQ(t.row(25), "");
}

// The victory as a whole: the offering's turn, its end and the final reckoning, on an 80x25
// screen, read at each key wait as the player would.
TEST(PlayGame, EveryLineOfTheVictoryIsOnScreenAtSomeKeyWait) {
    // Pantheon and alignment choose the player's god, and spoils names the other two of the row: 2
    // and 2 is Crom, with Mitra and Set as rivals; 9 and 3 is Susanowo, with Amaterasu Omikami and
    // Raijin. The longer names of the second case push the last one onto a line of its own.
    struct Case {
        std::int16_t pantheon;
        std::int16_t alignment;
        std::vector<std::string_view> spoils;
    };
    const Case cases[] = {
        {2,
         2,
         {"You rush to the Hall of Spoilers to review the Amulet's",
          "capabilities, already dreaming of primacy over Mitra AND Set"}},
        {9,
         3,
         {"You rush to the Hall of Spoilers to review the Amulet's",
          "capabilities, already dreaming of primacy over Amaterasu Omikami AND", "Raijin"}},
    };
    for (const Case& c : cases) {
        testing::SnapshotKeys keys;
        Console console(keys, 25);
        // The console needs its keys when it is built, so the keys can be given the console to
        // watch only afterwards.
        keys.watchScreen(console);
        Game game(console);
        testing::setUpBarbarians(game);
        game.deity.pantheon = c.pantheon;
        game.deity.alignment = c.alignment;
        game.devotee.dungeonLevel = 64;
        game.devotee.hasAmulet = true;
        testing::ScriptedDraws draws;
        game.random.setSource(&draws);
        draws.draw(0, 20, 1).draw(0, 99, 0).draw(1, 4, 4);
        playGame(game);
        // Without the offering none of the victory text would appear, so the test stops here
        // instead of failing on every line.
        ASSERT_TRUE(game.devotee.amuletOffered);
        std::vector<std::string_view> lines = {
            "You feel a rush of power as your chosen one places the Amulet of",
            "Yendor on your altar. At last, the Amulet is yours!"};
        lines.insert(lines.end(), c.spoils.begin(), c.spoils.end());
        lines.insert(
            lines.end(),
            {"| Amulet of Yendor", "|",
             "| When carried, you get all of the following (mostly bad):",
             "|  * You get clairvoyance, if it is not blocked.",
             "|  * When casting spells, your energy is drained.",
             "|  * Hunger is increased (additional to normal amulet hunger).",
             "|  * Your luck timeout is increased.",
             "|  * Monster difficulty will depend on your deepest level reached, not your",
             "|    current dungeon level.", "|  * Monsters are less likely to be generated asleep.",
             "...", "Hmm...", "Perhaps Moloch would be amenable to taking the Amulet back. You",
             "begin casting about for another chosen one to carry out this", "important task..."});
        for (const std::string_view line : lines) {
            // Asks about the screens seen at all the key waits, because earlier lines may have
            // left the screen by the end.
            EXPECT_TRUE(keys.everShown(line)) << c.pantheon << ": " << line;
        }
    }
}

}  // namespace
}  // namespace quorb
