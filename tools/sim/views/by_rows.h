#pragma once

#include <string>
#include <vector>

#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"

namespace quorb {

/// A --by row: a shown profession (or alignment, or pair), its label and its games.
struct ByRow {
    std::string label;
    int role = 0;       ///< 0 when rows are by alignment alone
    int alignment = 0;  ///< 0 when rows are by profession alone
    int gender = 0;     ///< the chosen one's, in rows by devotee; 0 in the others
    CellTally tally;
};
/// The rows of a policy's --by table, in table order, leaving out those without games.
std::vector<ByRow> byRows(const RunDescription& run, const PolicyTally& policy);

/// The rows of a policy's table by devotee: each profession as the chosen one played it and
/// gender, in profession then gender order ("Priestess female", "Priest male"), leaving out
/// those without games.
std::vector<ByRow> devoteeRows(const PolicyTally& policy);

}  // namespace quorb
