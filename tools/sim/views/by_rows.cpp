/*
 * Builds table rows from a policy's cells, walking professions in the outer loop and leaving out
 * rows without games. devoteeRows makes each cell a row of its own, while byRows adds up all the
 * cells a row covers. Both return no rows when the policy holds no such cells, which also keeps
 * them from indexing an empty list.
 */
#include "sim/views/by_rows.h"

#include <utility>

#include "sim/views/row_labels.h"

namespace quorb {

std::vector<ByRow> devoteeRows(const PolicyTally& policy) {
    std::vector<ByRow> rows;
    for (int role = 1; role <= kRoles && !policy.devoteeCells.empty(); ++role) {
        for (int gender = 1; gender <= kGenders; ++gender) {
            const CellTally& cell = policy.devoteeCells[PolicyTally::devoteeCellOf(role, gender)];
            if (cell.games() > 0) {
                rows.push_back({devoteeProfession(role, gender) + " " + genderLabel(gender), role,
                                0, gender, cell});
            }
        }
    }
    return rows;
}

std::vector<ByRow> byRows(const RunDescription& run, const PolicyTally& policy) {
    std::vector<ByRow> rows;
    if (policy.cells.empty()) {
        return rows;
    }
    const int roles = run.shape.by.profession ? kRoles : 1;
    const int alignments = run.shape.by.alignment ? kAlignments : 1;
    for (int r = 1; r <= roles; ++r) {
        for (int a = 1; a <= alignments; ++a) {
            ByRow row;
            row.role = run.shape.by.profession ? r : 0;
            row.alignment = run.shape.by.alignment ? a : 0;
            for (int cr = 1; cr <= kRoles; ++cr) {
                for (int ca = 1; ca <= kAlignments; ++ca) {
                    // A 0 in the row matches every value, so a table by profession alone sums over
                    // the alignments: its row for role 2 merges cells (2, 1) to (2, kAlignments).
                    if ((row.role == 0 || row.role == cr) &&
                        (row.alignment == 0 || row.alignment == ca)) {
                        row.tally.merge(policy.cells[PolicyTally::cellOf(cr, ca)]);
                    }
                }
            }
            if (row.tally.games() > 0) {
                row.label = cellLabel(row.role, row.alignment);
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

}  // namespace quorb
