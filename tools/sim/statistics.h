#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/reckoning.h"
#include "sim/stats/ending_counts.h"
#include "sim/stats/ending_pairs.h"
#include "sim/stats/moments.h"
#include "sim/stats/value_histogram.h"

namespace quorb {

/// How one game ended and what it left in the records.
struct GameResult {
    Ending ending = Ending::died;
    std::int32_t score = 0;
    std::int32_t tithe = 0;  ///< what the god got: none when the chosen one quit
    std::int32_t turns = 0;
    std::int32_t deepestLevel = 1;
    std::int32_t answered = 0;
    std::int32_t ignored = 0;
    std::int32_t punished = 0;
    std::int32_t sacrificeWorth = 0;
    std::int16_t role = 0;           ///< the god's profession, row 1..13 (0 if never set up)
    std::int16_t alignment = 0;      ///< the god's alignment, 1..3 (0 if never set up)
    std::uint32_t seed = 0;          ///< the QUORB_SEED that plays the game again
    std::int16_t devoteeRace = 0;    ///< the chosen one's race row 1..5 (0 if never set up)
    std::int16_t devoteeRole = 0;    ///< the chosen one's profession row, 7 for a Priest(ess)
    std::int16_t devoteeGender = 0;  ///< the chosen one's: 1 female, 2 male (0 if never set up)
};

/// A game among a policy's best: its tithe and the seed that plays it again.
struct TitheSeed {
    std::int32_t tithe = 0;
    std::uint32_t seed = 0;
    bool operator==(const TitheSeed&) const = default;
};

/// How many of its best games a policy's tally keeps.
inline constexpr std::size_t kBestKept = 100;

/// The kBestKept games of highest tithe, ties going to the lower seed, kept exactly: merged
/// in any order, the tallies of games on distinct seeds keep the best of all of them.
class BestGames {
  public:
    void add(std::int32_t tithe, std::uint32_t seed) {
        const TitheSeed game{tithe, seed};
        if (games_.size() < kBestKept || before(game, games_.back())) {
            insert(game);
        }
    }
    void merge(const BestGames& other);
    /// Best first.
    const std::vector<TitheSeed>& games() const { return games_; }
    /// False for tallies read from a file that did not keep their best games; merged, they
    /// make the merge's unknown too.
    bool known() const { return known_; }
    void forget();
    /// Whether a ranks above b: the higher tithe, then the lower seed.
    static bool before(const TitheSeed& a, const TitheSeed& b) {
        return a.tithe != b.tithe ? a.tithe > b.tithe : a.seed < b.seed;
    }
    /// Adds a game read back from saved tallies; false unless it ranks below those restored
    /// before it and there is room for it.
    bool restore(const TitheSeed& game);

  private:
    void insert(const TitheSeed& game);

    std::vector<TitheSeed> games_;
    bool known_ = true;
};

/// What a figure of a game is, which says how each output shows it.
enum class FigureKind : std::uint8_t {
    endings,     ///< how the game ended: the games and share of each ending
    measure,     ///< an outcome of the game: its mean and interval, and from a histogram its
                 ///< median and spread
    perGame,     ///< how often something happened in the game: its mean
    difference,  ///< the value less the first policy's on the same seed: its mean and interval
};

/// A figure the tallies keep of every game, and its name in each output.
struct Figure {
    std::string_view file;   ///< its word in a tally file
    std::string_view json;   ///< its member in the JSON
    std::string_view label;  ///< its words in the text report, where a loop shows it
    FigureKind kind = FigureKind::measure;
    std::int32_t GameResult::*value = nullptr;  ///< what it takes from a game; none for endings
};

namespace figures {
using Kind = FigureKind;
// clang-format off
//                                        file                json                label              kind              value
inline constexpr Figure endings{        "endings",          "endings",          "",                Kind::endings};
inline constexpr Figure score{          "scores",           "score",            "Score",           Kind::measure,    &GameResult::score};
inline constexpr Figure tithe{          "tithes",           "tithe",            "Tithe",           Kind::measure,    &GameResult::tithe};
inline constexpr Figure turns{          "turns",            "turns",            "Turns",           Kind::measure,    &GameResult::turns};
inline constexpr Figure deepest{        "deepest",          "deepest_level",    "Deepest level",   Kind::measure,    &GameResult::deepestLevel};
inline constexpr Figure answered{       "answered",         "answered",         "answered",        Kind::perGame,    &GameResult::answered};
inline constexpr Figure ignored{        "ignored",          "ignored",          "ignored",         Kind::perGame,    &GameResult::ignored};
inline constexpr Figure punished{       "punished",         "punished",         "punished",        Kind::perGame,    &GameResult::punished};
inline constexpr Figure sacrificeWorth{ "sacrifice_worth",  "sacrifice_worth",  "sacrifice worth", Kind::perGame,    &GameResult::sacrificeWorth};
inline constexpr Figure titheDifference{"tithe_difference", "tithe_difference", "",                Kind::difference, &GameResult::tithe};
inline constexpr Figure scoreDifference{"score_difference", "score_difference", "",                Kind::difference, &GameResult::score};
// clang-format on
}  // namespace figures

/// Where a tally holds a figure: an EndingCounts for the endings, else Moments or a
/// ValueHistogram.
template <typename Tally, typename Held>
struct Field {
    using Holder = Held;
    Figure figure;
    Held Tally::*member;
};
template <typename Tally, typename Held>
Field(Figure, Held Tally::*) -> Field<Tally, Held>;

/// Calls visit(field) for each field of a tally's list, in the list's order.
template <typename Fields, typename Visit>
constexpr void forEachField(const Fields& fields, Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, fields);
}

/// Calls visit(field) for each field of one kind held in a Holder, in the list's order.
template <typename Holder, typename Fields, typename Visit>
constexpr void forEachHeld(const Fields& fields, FigureKind kind, Visit&& visit) {
    forEachField(fields, [&](const auto& field) {
        if constexpr (std::is_same_v<typename std::remove_cvref_t<decltype(field)>::Holder,
                                     Holder>) {
            if (field.figure.kind == kind) {
                visit(field);
            }
        }
    });
}

/// Whether every field of that kind is held in a Holder, so that forEachHeld misses none.
template <typename Holder, typename Fields>
constexpr bool allHeldIn(const Fields& fields, FigureKind kind) {
    bool all = true;
    forEachField(fields, [&](const auto& field) {
        all =
            all && (field.figure.kind != kind ||
                    std::is_same_v<typename std::remove_cvref_t<decltype(field)>::Holder, Holder>);
    });
    return all;
}

inline constexpr int kRoles = 13;
inline constexpr int kAlignments = 3;
inline constexpr int kGenders = 2;
inline constexpr int kDeepestLevel = 65;

/// The games of one profession and alignment: the figures of a --by row.
struct CellTally {
    CellTally();
    void add(const GameResult& result);
    void merge(const CellTally& other);
    /// Whether merge(other) keeps every count and sum within its type.
    bool fitsWith(const CellTally& other) const;
    std::uint64_t games() const { return scores.count(); }

    EndingCounts endings;
    ValueHistogram scores;  ///< coarser than a policy's, so 39 of them stay small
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
    explicit PolicyTally(bool withCells = false, bool withDevoteeCells = false);
    /// first: the first policy's game on the same seed, which differences are taken against.
    void add(const GameResult& result, const GameResult& first);
    /// Both must have the same kinds of cells.
    void merge(const PolicyTally& other);
    /// Whether merge(other) keeps every count and sum within its type.
    bool fitsWith(const PolicyTally& other) const;
    std::uint64_t games() const { return scores.count(); }

    /// The cell of a profession row 1..13 and an alignment 1..3.
    static std::size_t cellOf(int role, int alignment) {
        return static_cast<std::size_t>(role - 1) * kAlignments +
               static_cast<std::size_t>(alignment - 1);
    }
    /// The devotee cell of the chosen one's profession row 1..13 and gender 1..2.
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

/// Two policies played on the same seeds, the second measured against the first. Every
/// figure is a count or an exact sum, so merging in any order gives the same figures.
class PairTally {
  public:
    /// The two policies' games on one seed.
    void add(const GameResult& first, const GameResult& second);
    void merge(const PairTally& other);
    /// Whether merge(other) keeps every count and sum within its type.
    bool fitsWith(const PairTally& other) const;
    /// A tally read back from saved figures, as they were saved.
    static PairTally restored(std::uint64_t better, std::uint64_t same, std::uint64_t worse,
                              const Moments& scoreDifference, const Moments& titheDifference,
                              const std::array<EndingPairs, kEndings.size()>& endings);

    std::uint64_t seeds() const { return better_ + same_ + worse_; }
    /// Seeds where the second's tithe is above the first's.
    std::uint64_t better() const { return better_; }
    std::uint64_t same() const { return same_; }
    std::uint64_t worse() const { return worse_; }
    /// The second's score less the first's, one value per seed.
    const Moments& scoreDifference() const { return scoreDifference_; }
    /// The second's tithe less the first's, one value per seed.
    const Moments& titheDifference() const { return titheDifference_; }
    const EndingPairs& ending(Ending ending) const {
        return endings_[static_cast<std::size_t>(ending)];
    }

  private:
    std::uint64_t better_ = 0;
    std::uint64_t same_ = 0;
    std::uint64_t worse_ = 0;
    Moments scoreDifference_;
    Moments titheDifference_;
    std::array<EndingPairs, kEndings.size()> endings_{};
};

/// Two policies of a run, the second measured against the first: their places in the run's
/// order, first < second.
struct PolicyPair {
    std::size_t first = 0;
    std::size_t second = 0;
    PairTally tally;
};

/// The tallies of a run: one per policy, in the run's order.
struct RunTallies {
    RunTallies() : RunTallies(1, false) {}
    /// With allPairs, a pair for every two policies, not only each against the first.
    RunTallies(std::size_t policies, bool withCells, bool withDevoteeCells = false,
               bool allPairs = false);
    /// One seed's games, one per policy in the run's order.
    void add(std::span<const GameResult> seedResults);
    /// Both must have the same policies, kinds of cells and pairs.
    void merge(const RunTallies& other);
    /// Whether merge(other) keeps every count and sum within its type.
    bool fitsWith(const RunTallies& other) const;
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
