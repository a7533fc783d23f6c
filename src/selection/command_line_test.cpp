/*
 * Pins down how the command line is cut into words, what each option does to the selection and
 * what the player reads on the screen. The splitting tests work on plain text, while the option
 * tests give ready words to a fresh game and compare its selection and rows. Usage cases expect
 * QuitProgram and still look at the game afterwards, since the exception leaves earlier choices
 * and the printed text in place.
 */
#include "selection/command_line.h"

#include <gtest/gtest.h>

#include "console/quit.h"
#include "support/test_game.h"

namespace quorb {
namespace {

TEST(SplitCommandLine, WordsAreRunsOfCharactersOtherThanBlankAndTab) {
    EXPECT_TRUE(splitCommandLine("").empty());
    EXPECT_TRUE(splitCommandLine(" \t ").empty());
    // Blanks and tabs mixed in one gap count as a single gap, and those at either end give no
    // empty words.
    EXPECT_EQ(splitCommandLine("  -a \t n  "), (CommandWords{"-a", "n"}));
    EXPECT_EQ(splitCommandLine("-pk"), (CommandWords{"-pk"}));
}

TEST(SplitCommandLine, OnlyTheFirstTenWordsAreKept) {
    const CommandWords words = splitCommandLine("1 2 3 4 5 6 7 8 9 10 11 12");
    ASSERT_EQ(words.size(), 10U);
    // The kept words are the first ones, with the tenth whole: "10" and not "1".
    EXPECT_EQ(words.back(), "10");
}

TEST(SplitCommandLine, ArgumentsAreJoinedWithBlanksFirst) {
    const std::vector<std::string> arguments = {"-a n", "-D"};
    EXPECT_EQ(joinArguments(arguments), "-a n -D");
    // The argument "-a n" holds one blank, so two arguments give three words.
    EXPECT_EQ(splitCommandLine(joinArguments(arguments)), (CommandWords{"-a", "n", "-D"}));
    EXPECT_EQ(joinArguments({}), "");
    // An empty argument still gets its joining blank, which the split would then drop.
    EXPECT_EQ(joinArguments({"", "x"}), " x");
}

// One command line with the rows it must choose; 0 for role or alignment means none was chosen.
struct OptionCase {
    CommandWords words;
    std::int16_t role;
    std::int16_t alignment;
    std::int16_t debug;
    std::string message;  // the first row of the screen
    bool usage = false;
};

TEST(ParseOptions, ChoosesReportsAndOverridesInOrder) {
    const std::string kAlignments = "; valid values are: lnc";
    const std::string kRoles = "; valid values are: abchkmprRstvw";
    // Positions count from 1 in the letters above, so R is 9 and r is 8. Some roles bring an
    // alignment along, as k does with 1, and the order of -a and -p then decides which one stays.
    // "-alc" has four characters, so its tail is no value and, with no word after it, the message
    // shows an empty one. After "-an" a further "x" is read as an option and leads to the usage
    // text.
    const OptionCase cases[] = {
        {{}, 0, 0, 0, ""},
        {{"-a", "n"}, 0, 2, 0, ""},
        {{"-an"}, 0, 2, 0, ""},
        {{"-a", "nc"}, 0, 2, 0, ""},
        {{"-a", "lnc"}, 0, 1, 0, ""},
        {{"-a"}, 0, 0, 0, "Invalid value \"\" for -a" + kAlignments},
        {{"-a", "L"}, 0, 0, 0, "Invalid value \"L\" for -a" + kAlignments},
        {{"-alc"}, 0, 0, 0, "Invalid value \"\" for -a" + kAlignments},
        {{"-p", "R"}, 9, 3, 0, ""},
        {{"-p", "r"}, 8, 0, 0, ""},
        {{"-p", "p"}, 7, 0, 0, ""},
        {{"-pk"}, 5, 1, 0, ""},
        {{"-p", "t"}, 11, 2, 0, ""},
        {{"-px"}, 0, 0, 0, "Invalid value \"x\" for -p" + kRoles},
        {{"-D"}, 0, 0, 1, ""},
        {{"-a", "c", "-D", "-p", "b"}, 2, 3, 1, ""},
        {{"-a", "l", "-a", "c"}, 0, 3, 0, ""},
        {{"-pk", "-a", "c"}, 5, 3, 0, ""},
        {{"-a", "c", "-pk"}, 5, 1, 0, ""},
        {{"-a", "x", "-an"}, 0, 2, 0, "Invalid value \"x\" for -a" + kAlignments},
        {{"-D", "-D", "-D", "-D", "-D", "-D", "-D", "-D", "-D", "-D"}, 0, 0, 1, ""},
        {{"-an", "x"}, 0, 2, 0, "Usage: quorb -a alignment -p profession -D", true},
        {{"-d"}, 0, 0, 0, "Usage: quorb -a alignment -p profession -D", true},
        {{"-h"}, 0, 0, 0, "Usage: quorb -a alignment -p profession -D", true},
        {{"-Dx"}, 0, 0, 0, "Usage: quorb -a alignment -p profession -D", true},
        {{"-pk", "k"}, 5, 1, 0, "Usage: quorb -a alignment -p profession -D", true},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        // Collects the words in brackets, so that a failure names its case and shows empty words
        // too.
        std::string words;
        for (const auto& w : c.words) {
            words += "[" + w + "]";
        }
        if (c.usage) {
            EXPECT_THROW(parseOptions(t.game, c.words), QuitProgram) << words;
        } else {
            EXPECT_NO_THROW(parseOptions(t.game, c.words)) << words;
        }
        // Checked for the usage cases as well: "-pk k" has stored role 5 and alignment 1 before
        // the second word ends the program.
        EXPECT_EQ(t.game.selection.chosenRole, c.role) << words;
        EXPECT_EQ(t.game.selection.chosenAlignment, c.alignment) << words;
        EXPECT_EQ(t.game.selection.debugOption, c.debug) << words;
        // Only the first row is compared, which is where the first message or the usage heading
        // stands; it is empty when nothing was printed.
        EXPECT_EQ(t.row(1), c.message) << words;
    }
}

TEST(ParseOptions, EachBadValueGetsALineOfItsOwn) {
    testing::TestGame t;
    // Both bad values are reported in their order, and the good one after them still counts.
    parseOptions(t.game, {"-a", "x", "-p", "Z", "-a", "n"});
    EXPECT_EQ(t.screen().text(),
              "Invalid value \"x\" for -a; valid values are: lnc\n"
              "Invalid value \"Z\" for -p; valid values are: abchkmprRstvw")
        << t.shown();
    EXPECT_EQ(t.game.selection.chosenAlignment, 2);
}

TEST(ParseOptions, BytesOfABadValueThatAreNotPrintableShowAsQuestionMarks) {
    testing::TestGame t;
    // Five bytes are unprintable: the escape byte, the line feed and the two bytes of an accented
    // letter make four marks, and the printable "[31mx" between them stays.
    parseOptions(t.game, {"-a", "\x1b[31mx\n\xc3\xa9"});
    EXPECT_EQ(t.screen().text(), "Invalid value \"?[31mx???\" for -a; valid values are: lnc");
}

TEST(ParseOptions, AnEleventhWordHasNoEffect) {
    testing::TestGame t;
    // Nine times -D and then "-an" make ten words. The "x" would bring up the usage text if it
    // were kept.
    parseOptions(t.game, splitCommandLine("-D -D -D -D -D -D -D -D -D -an x"));
    EXPECT_EQ(t.game.selection.chosenAlignment, 2);
    EXPECT_EQ(t.screen().text(), "");
}

TEST(ShowUsage, PrintsTwelveLinesAndEnds) {
    testing::TestGame t;
    EXPECT_THROW(showUsage(t.game), QuitProgram);
    // The text ends at the last row with something on it, so the empty twelfth line shows only in
    // the cursor's row below.
    EXPECT_EQ(t.screen().text(),
              "Usage: quorb -a alignment -p profession -D\n"
              "\n"
              "alignment:\n"
              "    l = Lawful, n = Neutral, c = Chaotic\n"
              "\n"
              "profession:\n"
              "    a = Archaeologist,  b = Barbarian,   c = Cave dweller\n"
              "    h = Healer,         k = Knight,      m = Monk\n"
              "    p = Priest,         r = Ranger,      R = Rogue\n"
              "    s = Samurai,        t = Tourist,     v = Valkyrie\n"
              "    w = Wizard")
        << t.shown();
    EXPECT_EQ(cursorRow(t.console), 13) << "the twelfth line, empty, is ended too";
    // Rows 7 to 10 hold three professions each. Their letters must stand at columns 4, 24 and 41,
    // with a blank before the second and third; row 11 has only one and is left out.
    for (int r = 7; r <= 10; ++r) {
        EXPECT_NE(t.screen().row(r)[4], ' ') << r;
        EXPECT_NE(t.screen().row(r)[24], ' ') << r;
        EXPECT_NE(t.screen().row(r)[41], ' ') << r;
        EXPECT_EQ(t.screen().row(r)[23], ' ') << r;
        EXPECT_EQ(t.screen().row(r)[40], ' ') << r;
    }
}

}  // namespace
}  // namespace quorb
