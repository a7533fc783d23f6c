#include <gtest/gtest.h>

#include <string>

#include "data/alignments.h"
#include "data/pantheons.h"
#include "data/plea_texts.h"
#include "data/races.h"
#include "data/roles.h"

namespace quorb {
namespace {

TEST(RoleTable, LettersGiveTheirRowsCaseSensitively) {
    EXPECT_EQ(roleLetters, "abchkmprRstvw");
    for (std::size_t row = 1; row < roleTable.size(); ++row) {
        EXPECT_EQ(roleByLetter(roleTable[row].letter), static_cast<std::int16_t>(row));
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
        const std::string_view expected = row == 5    ? "Salutations"
                                          : row == 10 ? "Konnichi wa"
                                          : row == 11 ? "Aloha"
                                                      : "Hello";
        EXPECT_EQ(greeting, expected) << row;
    }
    for (const std::size_t everyRace : {1, 3, 4, 7, 8}) {
        EXPECT_TRUE(roleTable[everyRace].races.empty()) << everyRace;
    }
    EXPECT_EQ(roleTable[10].plural, roleTable[10].name) << "Samurai";
    EXPECT_TRUE(roleTable[kPriestRole].plural.empty());
    EXPECT_EQ(roleTable[0].letter, '\0');
}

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
        int races = 0;
        for (std::size_t row = 1; row < raceTable.size(); ++row) {
            races += contains(raceTable[row].alignments, alignment) ? 1 : 0;
        }
        EXPECT_GE(races, 2) << alignment;
    }
    for (std::size_t row = 2; row < raceTable.size(); ++row) {
        EXPECT_EQ(raceTable[row].alignments.size(), 1U) << raceTable[row].name;
    }
    EXPECT_EQ(raceTable[1].alignments, "lnc");
}

TEST(GenderWords, PronounsByGender) {
    EXPECT_EQ(genderWords[1][kSubject], "she");
    EXPECT_EQ(genderWords[1][kObject], "her");
    EXPECT_EQ(genderWords[1][kPossessive], "her");
    EXPECT_EQ(genderWords[2][kSubject], "he");
    EXPECT_EQ(genderWords[2][kObject], "him");
    EXPECT_EQ(genderWords[2][kPossessive], "his");
    EXPECT_EQ(genderWords[0][kSubject], "");
}

TEST(PantheonTable, RolesFindTheirPantheonsAndThePriestNone) {
    EXPECT_EQ(pantheonByRoleLetter('r'), 7);
    EXPECT_EQ(pantheonTable[7].gods[1], "Mercury");
    EXPECT_EQ(pantheonTable[7].gods[3], "Mars");
    EXPECT_EQ(pantheonByRoleLetter('w'), 12);
    EXPECT_EQ(pantheonByRoleLetter('p'), 0);
    EXPECT_EQ(pantheonTable[pantheonByRoleLetter('a')].gods[3], "Huhetotl");
    EXPECT_EQ(pantheonTable[pantheonByRoleLetter('v')].gods[2], "Odin");
    std::string codes;
    for (std::size_t row = 1; row < pantheonTable.size(); ++row) {
        codes += pantheonTable[row].letter;
        EXPECT_EQ(pantheonTable[row].index, static_cast<std::int16_t>(row));
    }
    EXPECT_EQ(codes, "abchkmrRstvw") << "the role letters without the Priest's";
}

TEST(Pleas, EveryPleaIsQuotedAndAllButOneNameTheGod) {
    for (const auto* table : {&sacrificePleas, &blessingPleas}) {
        for (std::size_t row = 1; row < table->size(); ++row) {
            EXPECT_EQ((*table)[row].front(), '"');
            EXPECT_EQ((*table)[row].back(), '"');
            EXPECT_TRUE(contains((*table)[row], '&'));
        }
    }
    for (std::size_t row = 1; row < helpPleas.size(); ++row) {
        EXPECT_EQ(helpPleas[row].front(), '"');
        EXPECT_EQ(helpPleas[row].back(), '"');
        EXPECT_EQ(contains(helpPleas[row], '&'), row != 4) << row;
    }
    EXPECT_EQ(helpPleas[4], "\"HELP!\"");
    EXPECT_NE(helpPleas[6].find("anything  again"), std::string_view::npos);
    EXPECT_TRUE(helpPleas[0].empty());
}

}  // namespace
}  // namespace quorb
