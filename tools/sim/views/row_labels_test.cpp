/*
 * Checks the row labels against known rows and against numbers outside the tables.
 */
#include "sim/views/row_labels.h"

#include <gtest/gtest.h>

#include "data/roles.h"

namespace quorb {
namespace {

TEST(RowLabels, NameTheRowsOfTheirTablesAndNothingElse) {
    EXPECT_EQ(professionLabel(kPriestRole), "Priestess");
    EXPECT_EQ(alignmentLabel(1), "Lawful");
    EXPECT_EQ(cellLabel(kPriestRole, 3), "Priestess Chaotic");
    // A zero on either side drops that word and the space with it.
    EXPECT_EQ(cellLabel(0, 2), "Neutral");
    EXPECT_EQ(cellLabel(kPriestRole, 0), "Priestess");
    EXPECT_EQ(devoteeProfession(kPriestRole, 1), "Priestess");
    // The same role under both genders shows that the male form is chosen by gender.
    EXPECT_EQ(devoteeProfession(kPriestRole, 2), "Priest");
    EXPECT_EQ(genderLabel(1), "female");
    EXPECT_EQ(raceLabel(1), "human");
    // These are the unset row, a negative and a number past the end. devoteeProfession gets each
    // in both positions, as either argument alone must empty it.
    const int outside[] = {0, -1, 99};
    for (const int row : outside) {
        EXPECT_EQ(professionLabel(row), "") << row;
        EXPECT_EQ(alignmentLabel(row), "") << row;
        EXPECT_EQ(genderLabel(row), "") << row;
        EXPECT_EQ(raceLabel(row), "") << row;
        EXPECT_EQ(devoteeProfession(row, 1), "") << row;
        EXPECT_EQ(devoteeProfession(kPriestRole, row), "") << row;
    }
}

}  // namespace
}  // namespace quorb
