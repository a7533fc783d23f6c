#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "sim/stats/intervals.h"
#include "sim/stats/value_histogram.h"
#include "sim/tally/figures.h"
#include "sim/tally/run_tallies.h"
#include "state/ending.h"

namespace quorb {

/// The level below which (a --by table's test) or at which (Holm's) a test's p value counts as
/// evidence.
inline constexpr double kTestLevel = 0.05;

/// part as a percentage of whole; 0 when whole is 0.
double percentOf(std::uint64_t part, std::uint64_t whole);

/// A count out of a whole, as a percentage with the ends of its 95% Wilson interval, also in
/// percent ({0, 0} for a whole of 0).
struct ShareView {
    std::uint64_t count = 0;
    double percent = 0;
    double low = 0;
    double high = 0;
};
/// The share of part in whole.
ShareView shareOf(std::uint64_t part, std::uint64_t whole);

/// The games of each ending of the reckoning, out of all the tally's games.
struct EndingsView {
    std::array<ShareView, kEndings.size()> shares;  ///< in the order of kEndings
    const ShareView& operator[](Ending ending) const {
        return shares[static_cast<std::size_t>(ending)];
    }
};

/// A figure kept as exact moments: its mean and the half width of its 95% normal interval.
struct MeanView {
    double mean = 0;
    /// None below the figure's intervalGames, where the interval would not hold.
    std::optional<double> normalHalfWidth95;
};

/// The spread of a policy's measure: its 90th percentile, maximum and every filled bucket.
struct SpreadView {
    std::int32_t p90 = 0;
    std::optional<ValueInterval> p90Interval95;  ///< none with too few games (36)
    std::int32_t maximum = 0;
    std::vector<ValueHistogram::Bucket> histogram;  ///< lowest first
};

/// A figure kept in a histogram: its mean and median with their intervals, and for a policy's
/// measure its spread.
struct MeasureView {
    double mean = 0;
    /// The skew-corrected interval; none below the figure's intervalGames, where it would not
    /// hold.
    std::optional<Interval> meanInterval95;
    std::int32_t median = 0;
    std::optional<ValueInterval> medianInterval95;  ///< none with too few games (6)
    std::optional<SpreadView> spread;  ///< none for a --by row's, which no output spreads out
};

/// One figure of a tally as every output shows it: its names and kind, and what it comes to.
struct FigureView {
    using Value = std::variant<EndingsView, MeasureView, MeanView>;
    Figure figure;
    Value value;  ///< as the tally holds it: ending counts, a histogram or moments
};

/// The figures of one tally (a policy's, or a --by row's), in the order of its field list.
struct TallyView {
    std::uint64_t games = 0;
    std::vector<FigureView> figures;

    /// The figure of that name, which the tally must keep in that view: std::logic_error
    /// when it keeps none, std::bad_variant_access when it keeps another.
    const EndingsView& endings() const;
    const MeasureView& measure(const Figure& figure) const;
    const MeanView& mean(const Figure& figure) const;
};

/// A policy's figures, or a --by row's.
TallyView tallyView(const PolicyTally& tally);
TallyView tallyView(const CellTally& tally);

}  // namespace quorb
