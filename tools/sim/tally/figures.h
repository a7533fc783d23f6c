#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "sim/stats/comparisons.h"
#include "sim/tally/game_result.h"

namespace quorb {

/// What a figure of a game is, which says how each output shows it.
enum class FigureKind : std::uint8_t {
    endings,        ///< how the game ended: the games and share of each ending
    measure,        ///< an outcome of the game: its mean and interval, and from a histogram its
                    ///< median and spread
    perGame,        ///< how often something happened in the game: its mean
    difference,     ///< the value less the first policy's on the same seed: its mean and interval
    shares,         ///< of two policies on the same seed, which had the higher value: the seeds
                    ///< of each way
    pairedEndings,  ///< how two policies' games of the same seed ended: each ending's table
};

/// A figure the tallies keep of every game, and its name in each output.
struct Figure {
    std::string_view file;   ///< its word in a tally file
    std::string_view json;   ///< its member in the JSON
    std::string_view label;  ///< its words in the text report, where a loop shows it
    FigureKind kind = FigureKind::measure;
    std::int32_t GameResult::*value = nullptr;  ///< what it takes from a game; none for endings
    /// The fewest games from which its mean gets a 95% interval: where the interval's measured
    /// coverage of the true mean reaches 93% for every policy (quorb-sim-coverage); 0 for a
    /// figure without a mean.
    std::uint64_t intervalGames = 0;

    /// Whether a mean of that many games gets its interval.
    constexpr bool meanIntervalHolds(std::uint64_t games) const {
        return intervalGames > 0 && games >= intervalGames;
    }
};

namespace figures {
using Kind = FigureKind;
// clang-format off
// Scores and tithes are heavy-tailed (a few games that offer the Amulet hold much of the
// total), so their means need 500 games, the normal interval of the sacrifices' worth 1000,
// and the differences, whose skew-corrected paired interval holds from kPairedIntervalSeeds,
// that many for their normal one too;
// turns and the deepest level cover from 30, the answers per game (whole numbers near 0) from
// 100 or 300.
//                                        file                json                label              kind              value                        interval from
inline constexpr Figure endings{        "endings",          "endings",          "",                Kind::endings};
inline constexpr Figure score{          "scores",           "score",            "Score",           Kind::measure,    &GameResult::score,          500};
inline constexpr Figure tithe{          "tithes",           "tithe",            "Tithe",           Kind::measure,    &GameResult::tithe,          500};
inline constexpr Figure turns{          "turns",            "turns",            "Turns",           Kind::measure,    &GameResult::turns,          30};
inline constexpr Figure deepest{        "deepest",          "deepest_level",    "Deepest level",   Kind::measure,    &GameResult::deepestLevel,   30};
inline constexpr Figure answered{       "answered",         "answered",         "answered",        Kind::perGame,    &GameResult::answered,       100};
inline constexpr Figure ignored{        "ignored",          "ignored",          "ignored",         Kind::perGame,    &GameResult::ignored,        300};
inline constexpr Figure punished{       "punished",         "punished",         "punished",        Kind::perGame,    &GameResult::punished,       100};
inline constexpr Figure sacrificeWorth{ "sacrifice_worth",  "sacrifice_worth",  "sacrifice worth", Kind::perGame,    &GameResult::sacrificeWorth, 1000};
inline constexpr Figure titheDifference{"tithe_difference", "tithe_difference", "",                Kind::difference, &GameResult::tithe,          kPairedIntervalSeeds};
inline constexpr Figure scoreDifference{"score_difference", "score_difference", "",                Kind::difference, &GameResult::score,          kPairedIntervalSeeds};
inline constexpr Figure titheShares{    "shares",           "",                 "",                Kind::shares,     &GameResult::tithe};
inline constexpr Figure pairedEndings{  "ending",           "endings",          "",                Kind::pairedEndings};
// clang-format on
}  // namespace figures

/// Where a tally holds a figure: an EndingCounts for the endings, else Moments or a
/// ValueHistogram; a pair's shares in TitheShares and its endings in PairedEndings.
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

/// Merges each field of other into tally's.
template <typename Tally, typename Fields>
void mergeFields(Tally& tally, const Fields& fields, const Tally& other) {
    forEachField(fields,
                 [&](const auto& field) { (tally.*field.member).merge(other.*field.member); });
}

/// Whether mergeFields(tally, fields, other) keeps every count and sum within its type.
template <typename Tally, typename Fields>
bool fieldsFit(const Tally& tally, const Fields& fields, const Tally& other) {
    bool fits = true;
    forEachField(fields, [&](const auto& field) {
        fits = fits && (tally.*field.member).fitsWith(other.*field.member);
    });
    return fits;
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

}  // namespace quorb
