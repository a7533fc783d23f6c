/*
 * Plays the title screen and the choice of a deity with scripted keys, then compares the screen,
 * the cursor and the selected rows. Where a result depends on chance, the draws are scripted with
 * their bounds, or many seeds are run and the outcomes collected. Snapshots taken while the menus
 * wait for a key show screens that are already cleared by the time chooseDeity ends.
 */
#include "selection/title.h"

#include <gtest/gtest.h>

#include <set>

#include "console/output.h"
#include "console/quit.h"
#include "data/alignments.h"
#include "data/roles.h"
#include "support/snapshot_keys.h"
#include "support/test_game.h"

namespace quorb {
namespace {

const std::string kRoleIndent(35, ' ');
const std::string kAlignmentIndent(9, ' ');

TEST(ShowTitle, TheBannerHasItsLayout) {
    testing::TestGame t;
    // Without the clearing in showTitle this message would hold row 1 and push the banner down.
    printText(t.console, "an earlier message", Line::end);
    showTitle(t.game);
    const Screen& screen = t.screen();
    EXPECT_EQ(t.row(1).size(), 40U) << t.shown();
    EXPECT_NE(screen.row(1)[0], ' ');
    EXPECT_EQ(screen.row(2).substr(0, 8), std::string(8, ' '));
    EXPECT_NE(screen.row(2)[8], ' ');
    // 8 blanks and 40 characters of text.
    EXPECT_EQ(t.row(2).size(), 48U);
    EXPECT_EQ(screen.row(3).substr(0, 26), std::string(26, ' '));
    EXPECT_NE(screen.row(3)[26], ' ');
    // 26 blanks and 24 characters of text.
    EXPECT_EQ(t.row(3).size(), 50U);
    EXPECT_NE(t.row(3).find("LICENSE"), std::string::npos);
    EXPECT_EQ(t.row(4), "");
    EXPECT_EQ(cursorRow(t.console), 5);
    EXPECT_EQ(cursorColumn(t.console), 1);
}

TEST(ChooseDeity, YesPicksARoleOtherThanThePriestAndOneOfItsAlignments) {
    testing::TestGame t;
    t.keys = {"x", "Y", "y"};
    // Both draws of 7 hit the Priest's row and are repeated; 3 then settles the role before the
    // alignment is drawn from its two letters.
    t.scriptDraws().draw(1, 13, 7).draw(1, 13, 7).draw(1, 13, 3).draw(1, 2, 2);
    showTitle(t.game);
    chooseDeity(t.game);
    EXPECT_EQ(t.row(5), "Shall I pick a deity for you? [ynq]");
    EXPECT_EQ(cursorRow(t.console), 5);
    // The question takes 35 columns and the blank the 36th.
    EXPECT_EQ(cursorColumn(t.console), 37) << "the cursor waits after the blank";
    EXPECT_EQ(t.row(6), "") << "nothing more is printed";
    EXPECT_EQ(t.game.selection.chosenRole, 3);
    EXPECT_EQ(t.game.selection.chosenAlignment, 2) << "Cavemen allow ln: the second is n";
}

TEST(ChooseDeity, RandomPicksNeverGiveThePriest) {
    std::set<int> roles;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        testing::TestGame t(seed);
        t.keys = {"y"};
        chooseDeity(t.game);
        const Selection& s = t.game.selection;
        ASSERT_NE(s.chosenRole, kPriestRole);
        roles.insert(s.chosenRole);
        // The alignment was open too, so it has to come from the list of the role just drawn.
        EXPECT_TRUE(
            contains(roleTable[s.chosenRole].alignments, alignmentTable[s.chosenAlignment].letter));
    }
    // Rows 1..13 without the Priest leave twelve, so this size means each of them came up at least
    // once.
    EXPECT_EQ(roles.size(), 12U);
}

TEST(ChooseDeity, AGivenAlignmentLeavesTheRoleToPickWithoutRegardToIt) {
    testing::TestGame t;
    t.game.selection.chosenAlignment = 3;
    t.keys = {"y"};
    // One draw is enough: the alignment is already set and is not drawn again.
    t.scriptDraws().draw(1, 13, 5);
    chooseDeity(t.game);
    EXPECT_EQ(t.row(1), "Shall I pick a role for your deity? [ynq]");
    EXPECT_EQ(t.game.selection.chosenRole, 5) << "a Knight, though Knights are Lawful";
    EXPECT_EQ(t.game.selection.chosenAlignment, 3);
}

TEST(ChooseDeity, TheRoleMenuListsTwelveRolesAtColumnThirtySix) {
    testing::TestGame t;
    // The n declines the random pick and opens the role menu. Case matters there, as r would
    // choose the Ranger.
    t.keys = {"n", "p", "P", "\r", "R"};
    chooseDeity(t.game);
    EXPECT_EQ(t.game.selection.chosenRole, 9) << "p and P are ignored; R is the Rogue";
    EXPECT_EQ(t.game.selection.chosenAlignment, 3) << "Rogues are Chaotic, with no menu";
    // chooseAlignment clears the screen before it looks at how many alignments the role allows.
    EXPECT_EQ(t.screen().text(), "") << "the alignment step cleared the screen and showed nothing";
}

TEST(ChooseDeity, TheRoleMenuReadsToTheCharacter) {
    testing::TestGame t;
    testing::SnapshotKeys snapshot({"n", "r", "q"});
    // This game reads its keys from snapshot, which keeps the screen and the cursor as they stood
    // for each key.
    Console console(snapshot);
    Game game(console);
    snapshot.watchScreen(console);
    // The q is read at the alignment menu, after both menus have been on the screen.
    EXPECT_THROW(chooseDeity(game), QuitProgram);
    // One shot for each key: the question, the role menu, the alignment menu.
    ASSERT_EQ(snapshot.shots.size(), 3U);
    const std::string roles =
        "Choose the profession from which you draw worshippers.\n" + kRoleIndent +
        "a - Archaeologists\n" + kRoleIndent + "b - Barbarians\n" + kRoleIndent + "c - Cavemen\n" +
        kRoleIndent + "h - Healers\n" + kRoleIndent + "k - Knights\n" + kRoleIndent +
        "m - Monks\n" + kRoleIndent + "r - Rangers\n" + kRoleIndent + "R - Rogues\n" + kRoleIndent +
        "s - Samurai\n" + kRoleIndent + "t - Tourists\n" + kRoleIndent + "v - Valkyries\n" +
        kRoleIndent + "w - Wizards\n" + kRoleIndent + "* - Random\n" + kRoleIndent + "q - Quit\n" +
        kRoleIndent + " (end)";
    EXPECT_EQ(snapshot.shots[1], roles);
    // The heading, twelve roles and the two closing lines fill rows 1 to 15, so the prompt is on
    // row 16. Its 35 blanks and the 6 characters of " (end)" reach column 41; a blank follows, and
    // the cursor waits at 43.
    EXPECT_EQ(snapshot.cursors[1], std::make_pair(16, 43));
    const std::string alignments = "Choose an alignment.\n" + kAlignmentIndent + "n - Neutral\n" +
                                   kAlignmentIndent + "c - Chaotic\n" + kAlignmentIndent +
                                   "* - Random\n" + kAlignmentIndent + "q - Quit\n" +
                                   kAlignmentIndent + " (end)";
    EXPECT_EQ(snapshot.shots[2], alignments) << "Rangers allow nc";
    // Five lines stand above the prompt, and 9 + 6 characters and a blank put the cursor at column
    // 17.
    EXPECT_EQ(snapshot.cursors[2], std::make_pair(6, 17));
}

TEST(ChooseDeity, AGivenRoleGoesStraightToItsAlignmentMenu) {
    testing::TestGame t;
    t.game.selection.chosenRole = 2;  // Barbarians allow n and c
    t.keys = {"n", "l", "c"};
    chooseDeity(t.game);
    EXPECT_EQ(t.row(1), "Choose an alignment.") << "the role menu is skipped";
    EXPECT_EQ(t.game.selection.chosenAlignment, 3) << "l is not allowed and is ignored";
}

TEST(ChooseDeity, TheStarsDrawAtRandom) {
    testing::TestGame t;
    t.keys = {"n", "*", "*"};
    // The star in the role menu rejects the Priest's row as well, so the 7 is followed by a second
    // draw, 13 for the Wizard.
    t.scriptDraws().draw(1, 13, 7).draw(1, 13, 13).draw(1, 2, 1);
    chooseDeity(t.game);
    EXPECT_EQ(t.game.selection.chosenRole, 13);
    EXPECT_EQ(t.game.selection.chosenAlignment, 2) << "Wizards allow nc: the first is n";
}

TEST(ChooseDeity, QEndsTheProgramAtTheQuestionAndInEitherMenu) {
    // The three scripts quit at the question, in the role menu and in the alignment menu. The last
    // depends on Archaeologists having more than one alignment, as otherwise no second menu would
    // read the q.
    for (const std::initializer_list<Key> keys :
         {std::initializer_list<Key>{"q"}, {"n", "q"}, {"n", "a", "q"}}) {
        testing::TestGame t;
        t.keys = keys;
        EXPECT_THROW(chooseDeity(t.game), QuitProgram);
        // A key left over would mean that the program ended at an earlier step than intended.
        EXPECT_EQ(t.keys.remaining(), 0U);
    }
}

}  // namespace
}  // namespace quorb
