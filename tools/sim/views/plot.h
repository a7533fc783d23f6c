#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/views/plot_series.h"
#include "sim/views/run_view.h"

namespace quorb {

/// A self-contained SVG 1.1 document: on the left the share of games at or above each tithe
/// (both axes log, games with a tithe of 0 counted in the legend) with a band of its 95%
/// Wilson interval behind each line, on the right the share of games per deepest level
/// 1..65, each series in its colour and dash pattern in both, and a legend. No scripts, no
/// references outside the file; the same figures give the same bytes.
std::string plotSvg(std::span<const PlotSeries> series, std::string_view title);

/// plotSvg of a run's policies, under a title of its games and seeds.
std::string plotSvg(const RunView& view);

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
