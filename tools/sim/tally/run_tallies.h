#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "data/alignments.h"
#include "data/races.h"
#include "data/roles.h"
#include "sim/stats/ending_counts.h"
#include "sim/stats/moments.h"
#include "sim/stats/value_histogram.h"
#include "sim/tally/best_games.h"
#include "sim/tally/figures.h"
#include "sim/tally/game_result.h"
#include "sim/tally/pair_tally.h"
#include "sim/tally/run_description.h"
#include "state/game.h"

namespace quorb {

/// The rows of the tables a --by cell counts by; row 0 of each table is empty.
inline constexpr int kRoles = static_cast<int>(roleTable.size()) - 1;
inline constexpr int kAlignments = static_cast<int>(alignmentTable.size()) - 1;
inline constexpr int kGenders = static_cast<int>(genderWords.size()) - 1;

/// The games of one profession and alignment, or of the chosen one's profession and gender:
/// the figures of a --by row.
struct CellTally {
    CellTally();
    void add(const GameResult& result);
    void merge(const CellTally& other);
    /// Whether merge(other) keeps every count and sum within its type.
    bool fitsWith(const CellTally& other) const;
    std::uint64_t games() const { return scores.count(); }

    EndingCounts endings;
    ValueHistogram scores;  ///< coarser than a policy's, so a policy's many cells stay small
    ValueHistogram tithes;  ///< as coarse, for the interval of its mean
    Moments turns;
    Moments deepest;
    Moments answered;
    Moments ignored;
    Moments punished;
};

// clang-format off
/// Every figure of a cell, in the order of the tally file and the JSON's --by rows.
inline constexpr std::tuple kCellFields{
    Field{figures::endings,  &CellTally::endings},
    Field{figures::score,    &CellTally::scores},
    Field{figures::tithe,    &CellTally::tithes},
    Field{figures::turns,    &CellTally::turns},
    Field{figures::deepest,  &CellTally::deepest},
    Field{figures::answered, &CellTally::answered},
    Field{figures::ignored,  &CellTally::ignored},
    Field{figures::punished, &CellTally::punished},
};
// clang-format on

/// Everything one policy's report is made from, in memory that does not grow with the number
/// of games. Merging in any order gives the same totals.
struct PolicyTally {
    /// With cells, also the games of each profession and alignment; with devotee cells, also
    /// those of each profession and gender the chosen one plays.
    explicit PolicyTally(const RunShape& shape = {});
    /// first: the first policy's game on the same seed, which differences are taken against.
    void add(const GameResult& result, const GameResult& first);
    /// Both must have the same kinds of cells (std::logic_error otherwise).
    void merge(const PolicyTally& other);
    /// Whether merge(other) keeps every count and sum within its type; the same precondition.
    bool fitsWith(const PolicyTally& other) const;
    /// Whether both have the same kinds of cells, which merge needs.
    bool mergesWith(const PolicyTally& other) const;
    std::uint64_t games() const { return scores.count(); }

    /// The cell of a profession row 1..kRoles and an alignment row 1..kAlignments.
    static std::size_t cellOf(int role, int alignment) {
        return static_cast<std::size_t>(role - 1) * kAlignments +
               static_cast<std::size_t>(alignment - 1);
    }
    /// The devotee cell of the chosen one's profession row 1..kRoles and gender 1..kGenders.
    static std::size_t devoteeCellOf(int role, int gender) {
        return static_cast<std::size_t>(role - 1) * kGenders + static_cast<std::size_t>(gender - 1);
    }

    EndingCounts endings;
    ValueHistogram scores;
    ValueHistogram tithes;
    ValueHistogram turns;
    ValueHistogram deepest;
    Moments answered;
    Moments ignored;
    Moments punished;
    Moments sacrificeWorth;
    Moments titheDifference;              ///< paired by seed against the first policy
    std::vector<CellTally> cells;         ///< kRoles * kAlignments, or none
    std::vector<CellTally> devoteeCells;  ///< kRoles * kGenders, or none
    BestGames best;                       ///< by tithe, to be played again
};

// clang-format off
/// Every figure of a policy but its cells, in the order of the tally file.
inline constexpr std::tuple kPolicyFields{
    Field{figures::endings,         &PolicyTally::endings},
    Field{figures::score,           &PolicyTally::scores},
    Field{figures::tithe,           &PolicyTally::tithes},
    Field{figures::turns,           &PolicyTally::turns},
    Field{figures::deepest,         &PolicyTally::deepest},
    Field{figures::answered,        &PolicyTally::answered},
    Field{figures::ignored,         &PolicyTally::ignored},
    Field{figures::punished,        &PolicyTally::punished},
    Field{figures::sacrificeWorth,  &PolicyTally::sacrificeWorth},
    Field{figures::titheDifference, &PolicyTally::titheDifference},
};
// clang-format on

/// One kind of --by cell, by a profession and the row of one other table: where a policy keeps
/// those cells and where each lies among them.
struct CellKind {
    std::vector<CellTally> PolicyTally::*cells;
    int columns;  ///< the rows of the other table
    std::size_t (*cellOf)(int role, int column);
};

/// The cells by the god's profession and alignment.
inline constexpr CellKind kGodCells{&PolicyTally::cells, kAlignments, &PolicyTally::cellOf};
/// The cells by the chosen one's profession and gender.
inline constexpr CellKind kDevoteeCells{&PolicyTally::devoteeCells, kGenders,
                                        &PolicyTally::devoteeCellOf};
/// Every kind of --by cell.
inline constexpr std::array kCellKinds{kGodCells, kDevoteeCells};

/// Two policies of a run, the second measured against the first: their places in the run's
/// order, first < second.
struct PolicyPair {
    std::size_t first = 0;
    std::size_t second = 0;
    PairTally tally;
};

/// The tallies of a run: one per policy, in the run's order.
struct RunTallies {
    RunTallies() : RunTallies(1, RunShape{}) {}
    /// The tallies of that many policies, with the cells and pairs of the shape.
    RunTallies(std::size_t policies, const RunShape& shape);
    /// One seed's games, one per policy in the run's order.
    void add(std::span<const GameResult> seedResults);
    /// Both must have the same policies, kinds of cells and pairs, unless the pairs of either
    /// are unknown (std::logic_error otherwise).
    void merge(const RunTallies& other);
    /// Whether merge(other) keeps every count and sum within its type; the same precondition.
    bool fitsWith(const RunTallies& other) const;
    /// Whether both have the policies, kinds of cells and pairs that merge needs.
    bool mergesWith(const RunTallies& other) const;
    std::uint64_t games() const { return policies.front().games(); }

    std::vector<PolicyTally> policies;
    /// Each policy against the first, (0, 1), (0, 2) ...; then with allPairs the others,
    /// (1, 2), (1, 3) ... (2, 3) ...
    std::vector<PolicyPair> pairs;
    bool allPairs = false;
    /// False for tallies read from a file of the format before, which kept no pairs (they
    /// have none); merged, they make the merge's unknown too.
    bool pairsKnown = true;
    /// Drops the pairs and marks them unknown, for tallies that did not keep them.
    void forgetPairs();
};

}  // namespace quorb
