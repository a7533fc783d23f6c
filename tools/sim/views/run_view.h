#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/stats/comparisons.h"
#include "sim/stats/mean_permutation.h"
#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"
#include "sim/views/figure_view.h"
#include "sim/views/pairs_view.h"
#include "sim/views/plot_series.h"

namespace quorb {

/// A row of a --by table: its labels and the figures of its games.
struct ByRowView {
    std::string label;       ///< as the report names it: "Knight Lawful", "Priestess female"
    std::string profession;  ///< the god's, or the chosen one's as played; "" when not by it
    std::string alignment;   ///< "" when not by alignment
    std::string gender;      ///< the chosen one's, in the table by devotee; "" in the others
    TallyView figures;
};

/// One policy's table by profession or alignment, or by devotee, and the test of whether its
/// rows differ in mean tithe.
struct ByTableView {
    std::string_view heading;     ///< after "By " in the report
    std::string_view member;      ///< its member in the JSON: "by" or "by_devotee"
    std::vector<ByRowView> rows;  ///< in table order, leaving out those without games
    PermutationTest test;         ///< the test of the rows' tithes that the report gives
    Heterogeneity welch;          ///< Welch's F of the same tithes, which the JSON adds
    bool rowsDiffer = false;      ///< whether the test's p is below kTestLevel
};

/// The deepest levels are counted in bands of this many, 1-5 to 61-65.
inline constexpr int kLevelBand = 5;

/// One policy's figures and --by tables.
struct PolicyView {
    std::string name;
    TallyView figures;
    /// The games whose deepest level lies in each band, the lowest first.
    std::array<std::uint64_t, kDeepestLevel / kLevelBand> deepestBands{};
    std::vector<ByTableView> tables;  ///< by profession or alignment first, then by devotee
};

/// Every figure of a run that the report, the JSON and the picture show, worked out once:
/// they only draw it.
struct RunView {
    RunDescription run;
    std::uint64_t games = 0;  ///< each policy's games, one per seed
    std::vector<PolicyView> policies;
    PairsView pairs;
    std::vector<PlotSeries> plot;   ///< one per policy, in the run's order
    std::uint64_t gamesPlayed = 0;  ///< every policy's games, and their turns, for the timing
    long double turnsPlayed = 0;
};

/// The view of a run's figures from its description and tallies.
RunView viewOf(const RunDescription& run, const RunTallies& tallies);

}  // namespace quorb
