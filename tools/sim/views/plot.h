#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/stats/value_histogram.h"

namespace quorb {

/// One policy's figures for the picture; the histograms must outlive the call.
struct PlotSeries {
    std::string name;
    const ValueHistogram* tithe = nullptr;    ///< none plots as no games
    const ValueHistogram* deepest = nullptr;  ///< none plots as no games
};

/// A self-contained SVG 1.1 document: on the left the share of games at or above each tithe
/// (both axes log, games with a tithe of 0 counted in the legend), on the right the share of
/// games by deepest level 1..65, one line per series in the same colour, and a legend. No
/// scripts, no references outside the file; the same figures give the same bytes.
std::string plotSvg(std::span<const PlotSeries> series, std::string_view title);

/// A value and the share of all values at or above it.
struct TailShare {
    std::int32_t value = 0;
    double share = 0;
};

/// The share at or above the lowest value of each filled bucket from 1 up, lowest first:
/// exact at those values, as every value of a bucket is at or above its lowest.
std::vector<TailShare> tailShares(const ValueHistogram& values);

/// A point of the picture, in pixels.
struct PlotPoint {
    double x = 0;
    double y = 0;
};

/// The points of a path worth drawing: the first, the last, and each other one at least step
/// (as |dx| + |dy|) from the one kept before it. A path that only moves right and down in a
/// box of width w and height h keeps at most (w + h) / step + 2 points.
std::vector<PlotPoint> thinPath(std::span<const PlotPoint> path, double step);

}  // namespace quorb
