#pragma once

#include <string>

#include "sim/stats/comparisons.h"
#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"

namespace quorb {

/// The report of a run, byte for byte the same for the same description and tallies: one
/// policy's full report, or a column per policy; then the --by tables.
std::string formatReport(const RunDescription& run, const RunTallies& tallies);

/// The timing line, the one part of the output that depends on the machine.
std::string formatTiming(const RunTallies& tallies, double seconds);

/// The row label of a profession and alignment pair, 0 for either one left out of the table:
/// "Knight", "Lawful", "Knight Lawful".
std::string cellLabel(int role, int alignment);

/// The --by rows: for each shown profession (or alignment, or pair) its label and games.
struct ByRow {
    std::string label;
    int role = 0;       ///< 0 when rows are by alignment alone
    int alignment = 0;  ///< 0 when rows are by profession alone
    int gender = 0;     ///< the chosen one's, in rows by devotee; 0 in the others
    CellTally tally;
};
/// The rows of a policy's --by table, in table order, leaving out those without games.
std::vector<ByRow> byRows(const RunDescription& run, const PolicyTally& policy);

/// The chosen one's profession as played, in the form of that gender: "Priest", "Cavewoman".
std::string devoteeProfession(int role, int gender);

/// The rows of a policy's table by devotee: each profession as the chosen one played it and
/// gender, in profession then gender order ("Priestess female", "Priest male"), leaving out
/// those without games.
std::vector<ByRow> devoteeRows(const PolicyTally& policy);

/// Whether a table's rows differ in mean tithe: Welch's heterogeneity test over them.
Heterogeneity titheHeterogeneity(const std::vector<ByRow>& rows);

}  // namespace quorb
