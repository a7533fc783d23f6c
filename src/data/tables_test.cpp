/*
 * Checks the constant role, alignment, race, gender, pantheon and plea tables against values
 * written out by hand. The earlier tests probe what lookups lean on: a letter search gives the row
 * number, row 0 is the blank row that a failed search lands on, and optional cells are blank where
 * expected. The last test joins the cells of a row with bars through rowOf and compares the result
 * with a literal, where literal row - 1 answers table row. A changed table cell therefore has to
 * be changed here as well.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "data/alignments.h"
#include "data/pantheons.h"
#include "data/plea_texts.h"
#include "data/races.h"
#include "data/roles.h"

namespace quorb {
namespace {

// A letter's place in roleLetters, counted from 1, must equal its row: 'r' stands eighth and 'R'
// ninth, so folding case would merge Ranger and Rogue. Letters that no role has, and the NUL of
// row 0, give 0.
TEST(RoleTable, LettersGiveTheirRowsCaseSensitively) {
    EXPECT_EQ(roleLetters, "abchkmprRstvw");
    for (std::size_t row = 1; row < roleTable.size(); ++row) {
        EXPECT_EQ(roleByLetter(roleTable[row].letter), static_cast<std::int16_t>(row));
        // find counts from 0, hence the + 1. A letter missing from the string gives npos, which
        // wraps to 0 here and so matches no row from 1 up.
        EXPECT_EQ(roleLetters.find(roleTable[row].letter) + 1, row) << "position is the row";
    }
    EXPECT_EQ(roleByLetter('r'), 8);
    EXPECT_EQ(roleByLetter('R'), 9);
    EXPECT_EQ(roleByLetter('x'), 0);
    EXPECT_EQ(roleByLetter('A'), 0);
    EXPECT_EQ(roleByLetter('\0'), 0);
}

TEST(RoleTable, DefaultsAreApplied) {
    EXPECT_EQ(roleTable[6].alignments, "lnc") << "Monk";
    EXPECT_EQ(roleTable[kPriestRole].alignments, "lnc");
    for (std::size_t row = 1; row < roleTable.size(); ++row) {
        EXPECT_FALSE(roleTable[row].alignments.empty()) << row;
        EXPECT_LE(roleTable[row].alignments.size(), 8U);
        EXPECT_LE(roleTable[row].races.size(), 8U);
        const std::string_view greeting = roleTable[row].greeting;
        // Rows 5, 10 and 11 are the Knight, the Samurai and the Tourist, and the other ten roles
        // share one greeting. A role inserted above them shifts these numbers.
        const std::string_view expected = row == 5    ? "Salutations"
                                          : row == 10 ? "Konnichi wa"
                                          : row == 11 ? "Aloha"
                                                      : "Hello";
        EXPECT_EQ(greeting, expected) << row;
    }
    // These rows are the Archaeologist, Cavewoman, Healer, Priestess and Ranger, whose races cell
    // is blank instead of listing letters.
    for (const int everyRace : {1, 3, 4, 7, 8}) {
        EXPECT_TRUE(roleTable[everyRace].races.empty()) << everyRace;
    }
    // The Samurai's plural is filled in although it matches the singular, whereas the Priestess's
    // is really blank.
    EXPECT_EQ(roleTable[10].plural, roleTable[10].name) << "Samurai";
    EXPECT_TRUE(roleTable[kPriestRole].plural.empty());
    EXPECT_EQ(roleTable[0].letter, '\0');
}

// The numbers follow the order of alignmentLetters and also pick the god within a pantheon row:
// Neutral is 2, so the Barbarian's neutral god is gods[2], Crom.
TEST(AlignmentTable, LettersNamesAndIndices) {
    EXPECT_EQ(alignmentLetters, "lnc");
    EXPECT_EQ(alignmentByLetter('l'), 1);
    EXPECT_EQ(alignmentByLetter('n'), 2);
    EXPECT_EQ(alignmentByLetter('c'), 3);
    EXPECT_EQ(alignmentByLetter('L'), 0);
    for (std::int16_t row = 1; row <= 3; ++row) {
        EXPECT_EQ(alignmentTable[row].index, row);
    }
    EXPECT_EQ(alignmentTable[2].name, "Neutral");
}

TEST(RaceTable, HumansTakeEveryAlignmentAndEachAlignmentHasTwoRaces) {
    EXPECT_EQ(raceByLetter('h'), 1);
    EXPECT_EQ(raceByLetter('o'), 5);
    EXPECT_EQ(raceByLetter('x'), 0);
    for (const char alignment : alignmentLetters) {
        // Counts the races that list this letter: 'l' has human and dwarf, 'n' human and gnome,
        // 'c' human, elf and orc, which gives 2, 2 and 3. Without the dwarf or the gnome, its
        // alignment would fall to 1 and fail.
        int races = 0;
        for (std::size_t row = 1; row < raceTable.size(); ++row) {
            races += contains(raceTable[row].alignments, alignment) ? 1 : 0;
        }
        EXPECT_GE(races, 2) << alignment;
    }
    // Row 1, the human, is left out because it alone lists all three letters.
    for (std::size_t row = 2; row < raceTable.size(); ++row) {
        EXPECT_EQ(raceTable[row].alignments.size(), 1U) << raceTable[row].name;
    }
    EXPECT_EQ(raceTable[1].alignments, "lnc");
}

// Gender 1 is female and 2 is male. "her" serves as both object and possessive, so only the male
// row can reveal those two columns swapped.
TEST(GenderWords, PronounsByGender) {
    EXPECT_EQ(genderWords[1][kSubject], "she");
    EXPECT_EQ(genderWords[1][kObject], "her");
    EXPECT_EQ(genderWords[1][kPossessive], "her");
    EXPECT_EQ(genderWords[2][kSubject], "he");
    EXPECT_EQ(genderWords[2][kObject], "him");
    EXPECT_EQ(genderWords[2][kPossessive], "his");
    EXPECT_EQ(genderWords[0][kSubject], "");
}

// The pantheons keep the order of the roles but have none for the Priest, so those after 'm' lie
// one row lower than their role: 'r' is role 8 and pantheon 7, 'w' is 13 and 12. The letter is the
// link between the tables; a role's row number can't stand in for it.
TEST(PantheonTable, RolesFindTheirPantheonsAndThePriestNone) {
    EXPECT_EQ(pantheonByRoleLetter('r'), 7);
    EXPECT_EQ(pantheonTable[7].gods[1], "Mercury");
    EXPECT_EQ(pantheonTable[7].gods[3], "Mars");
    EXPECT_EQ(pantheonByRoleLetter('w'), 12);
    EXPECT_EQ(pantheonByRoleLetter('p'), 0);
    EXPECT_EQ(pantheonTable[pantheonByRoleLetter('a')].gods[3], "Huhetotl");
    EXPECT_EQ(pantheonTable[pantheonByRoleLetter('v')].gods[2], "Odin");
    // Gathers the letters in row order, so that one comparison catches a missing, doubled or
    // misplaced pantheon.
    std::string codes;
    for (std::size_t row = 1; row < pantheonTable.size(); ++row) {
        codes += pantheonTable[row].letter;
        EXPECT_EQ(pantheonTable[row].index, static_cast<std::int16_t>(row));
    }
    EXPECT_EQ(codes, "abchkmrRstvw") << "the role letters without the Priest's";
}

TEST(Pleas, EveryPleaIsQuotedAndAllButOneNameTheGod) {
    // This list of pointers compiles only while both tables have the same type.
    for (const auto* table : {&sacrificePleas, &blessingPleas}) {
        for (std::size_t row = 1; row < table->size(); ++row) {
            EXPECT_EQ((*table)[row].front(), '"');
            EXPECT_EQ((*table)[row].back(), '"');
            EXPECT_TRUE(contains((*table)[row], '&'));
        }
    }
    // Row 0 is empty, and front and back on an empty view are undefined, so the loop starts at 1.
    for (std::size_t row = 1; row < helpPleas.size(); ++row) {
        EXPECT_EQ(helpPleas[row].front(), '"');
        EXPECT_EQ(helpPleas[row].back(), '"');
        // Checks both directions: row 4 must lack the & that stands for the god's name, and the
        // others must have it.
        EXPECT_EQ(contains(helpPleas[row], '&'), row != 4) << row;
    }
    EXPECT_EQ(helpPleas[4], "\"HELP!\"");
    // The two blanks are part of the text; tidying them into one would make find return npos.
    EXPECT_NE(helpPleas[6].find("anything  again"), std::string_view::npos);
    EXPECT_TRUE(helpPleas[0].empty());
}

// Every row of every table, written out again from the game's own tables, so that a slip in
// any cell (a letter, a name, a blank) shows as the row that holds it.
std::string rowOf(std::initializer_list<std::string_view> cells) {
    std::string text;
    for (const std::string_view cell : cells) {
        // A bar goes in only once there is text, so a blank cell after the first still shows, as
        // two bars in a row. The first cell must not be blank, or its bar is lost and the second
        // cell seems to be the first.
        text += text.empty() ? "" : "|";
        text += cell;
    }
    return text;
}

TEST(Tables, EveryRowReadsAsWritten) {
    // The cells run letter, name, male name, plural, rank title, male rank title, alignments,
    // races, greeting. In the Cavewoman's row the double bars mark a blank male rank title and
    // blank races.
    const std::string_view roles[] = {
        "a|Archaeologist||Archaeologists|Digger||ln||Hello",
        "b|Barbarian||Barbarians|Plunderess|Plunderer|nc|ho|Hello",
        "c|Cavewoman|Caveman|Cavemen|Troglodyte||ln||Hello",
        "h|Healer||Healers|Rhizotomist||n||Hello",
        "k|Knight||Knights|Gallant||l|h|Salutations",
        "m|Monk||Monks|Candidate||lnc|h|Hello",
        "p|Priestess|Priest||Aspirant||lnc||Hello",
        "r|Ranger||Rangers|Tenderfoot||nc||Hello",
        "R|Rogue||Rogues|Footpad||c|ho|Hello",
        "s|Samurai||Samurai|Hatamoto||l|h|Konnichi wa",
        "t|Tourist||Tourists|Rambler||n|h|Aloha",
        "v|Valkyrie||Valkyries|Stripling||ln|hd|Hello",
        "w|Wizard||Wizards|Evoker||nc|heo|Hello",
    };
    // The + 1 is for the blank row 0. ASSERT ends the test on a size mismatch, because the loop
    // could otherwise read past the end of roles.
    ASSERT_EQ(roleTable.size(), std::size(roles) + 1);
    for (std::size_t row = 1; row < roleTable.size(); ++row) {
        const RoleInfo& r = roleTable[row];
        // rowOf takes views, so the letter needs a string that lives through the call.
        const std::string letter(1, r.letter);
        EXPECT_EQ(rowOf({letter, r.name, r.maleName, r.plural, r.rankTitle, r.maleRankTitle,
                         r.alignments, r.races, r.greeting}),
                  roles[row - 1])
            << "role row " << row;
    }

    const std::string_view alignments[] = {"1|l|Lawful", "2|n|Neutral", "3|c|Chaotic"};
    ASSERT_EQ(alignmentTable.size(), std::size(alignments) + 1);
    for (std::size_t row = 1; row < alignmentTable.size(); ++row) {
        const AlignmentInfo& a = alignmentTable[row];
        // The strings made inside this list last until the whole expression ends, and by then
        // rowOf has copied their text.
        EXPECT_EQ(rowOf({std::to_string(a.index), std::string(1, a.letter), a.name}),
                  alignments[row - 1]);
    }

    const std::string_view races[] = {"h|human|lnc", "d|dwarf|l", "e|elf|c", "g|gnome|n",
                                      "o|orc|c"};
    ASSERT_EQ(raceTable.size(), std::size(races) + 1);
    for (std::size_t row = 1; row < raceTable.size(); ++row) {
        const RaceInfo& r = raceTable[row];
        EXPECT_EQ(rowOf({std::string(1, r.letter), r.name, r.alignments}), races[row - 1]);
    }

    const std::string_view genders[] = {"female|she|her|her", "male|he|him|his"};
    for (std::size_t gender = 1; gender < genderWords.size(); ++gender) {
        const auto& w = genderWords[gender];
        EXPECT_EQ(rowOf({w[kGenderWord], w[kSubject], w[kObject], w[kPossessive]}),
                  genders[gender - 1]);
    }

    const std::string_view pantheons[] = {
        "1|a|Quetzalcoatl|Camaxtli|Huhetotl",
        "2|b|Mitra|Crom|Set",
        "3|c|Anu|Ishtar|Anshar",
        "4|h|Athena|Hermes|Poseidon",
        "5|k|Lugh|Brigit|Manannan Mac Lir",
        "6|m|Shan Lai Ching|Chih Sung-tzu|Huan Ti",
        "7|r|Mercury|Venus|Mars",
        "8|R|Issek|Mog|Kos",
        "9|s|Amaterasu Omikami|Raijin|Susanowo",
        "10|t|Blind Io|Lady Luck|Offler",
        "11|v|Tyr|Odin|Loki",
        "12|w|Ptah|Thoth|Anhur",
    };
    ASSERT_EQ(pantheonTable.size(), std::size(pantheons) + 1);
    for (std::size_t row = 1; row < pantheonTable.size(); ++row) {
        const Pantheon& p = pantheonTable[row];
        EXPECT_EQ(rowOf({std::to_string(p.index), std::string(1, p.letter), p.gods[1], p.gods[2],
                         p.gods[3]}),
                  pantheons[row - 1]);
        // Alignment numbers start at 1, so the slot for 0 holds no god.
        EXPECT_EQ(p.gods[0], "");
    }

    const std::string_view help[] = {
        "\"Oh mighty &, hear my plea...\"",
        "\"Dear &, I need your help.\"",
        "\"Help me, &!\"",
        "\"HELP!\"",
        "\"Hey, &, how about a hand for your chosen one...\"",
        "\"&, if you help me out here I'll never ask you for anything  again...\"",
        "\"&, you are generous and wise, your virtue far surpassing that of all other gods...\"",
    };
    const std::string_view sacrifice[] = {
        "\"O &, accept this humble sacrifice...\"",
        "\"Accept this sacrifice into your heavens, oh &...\"",
    };
    const std::string_view blessing[] = {
        "\"O great and powerful &, I crave a boon.\"",
        "\"&, I beseech thee, bestow upon me some sign of favor.\"",
    };
    // All three sizes are settled before the loops. The last loop runs to the size of
    // sacrificePleas but indexes blessingPleas too, so those two tables must stay equally long.
    ASSERT_EQ(helpPleas.size(), std::size(help) + 1);
    ASSERT_EQ(sacrificePleas.size(), std::size(sacrifice) + 1);
    ASSERT_EQ(blessingPleas.size(), std::size(blessing) + 1);
    for (std::size_t row = 1; row < helpPleas.size(); ++row) {
        EXPECT_EQ(helpPleas[row], help[row - 1]) << "help plea " << row;
    }
    for (std::size_t row = 1; row < sacrificePleas.size(); ++row) {
        EXPECT_EQ(sacrificePleas[row], sacrifice[row - 1]) << "sacrifice plea " << row;
        EXPECT_EQ(blessingPleas[row], blessing[row - 1]) << "blessing plea " << row;
    }
}

}  // namespace
}  // namespace quorb
