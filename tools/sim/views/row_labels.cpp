/*
 * Turns row numbers of the data tables into words. Every lookup is guarded by isRow, so a number
 * outside a table gives an empty string and never indexes the table.
 */
#include "sim/views/row_labels.h"

#include <cstddef>

#include "data/alignments.h"
#include "data/races.h"
#include "data/roles.h"

namespace quorb {

namespace {
// Works for any table with a lastRow(); row 0 is refused because it means "not set up".
template <typename Table>
bool isRow(const Table& table, int row) {
    return row >= 1 && row <= table.lastRow();
}
}  // namespace

std::string professionLabel(int role) {
    return isRow(roleTable, role) ? std::string(roleTable[role].name) : std::string();
}

std::string alignmentLabel(int alignment) {
    return isRow(alignmentTable, alignment) ? std::string(alignmentTable[alignment].name)
                                            : std::string();
}

std::string cellLabel(int role, int alignment) {
    std::string label = professionLabel(role);
    if (alignment != 0) {
        // The space is added only after a profession, so cellLabel(0, 2) is "Neutral" with no
        // leading blank.
        label += label.empty() ? "" : " ";
        label += alignmentLabel(alignment);
    }
    return label;
}

std::string devoteeProfession(int role, int gender) {
    if (!isRow(roleTable, role) || !isRow(genderWords, gender)) {
        return "";
    }
    const RoleInfo& info = roleTable[role];
    // An empty maleName means the role has one name for both genders, so name serves; otherwise
    // name is the form for the other gender.
    return std::string(gender == kMale && !info.maleName.empty() ? info.maleName : info.name);
}

std::string genderLabel(int gender) {
    return isRow(genderWords, gender) ? std::string(genderWords[gender][kGenderWord])
                                      : std::string();
}

std::string raceLabel(int race) {
    return isRow(raceTable, race) ? std::string(raceTable[race].name) : std::string();
}

}  // namespace quorb
