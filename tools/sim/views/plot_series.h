#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/stats/proportion_interval.h"
#include "sim/stats/value_histogram.h"
#include "state/game.h"

namespace quorb {

/// A filled bucket's values and the share of all values at or above its lowest.
struct TailShare {
    std::int32_t value = 0;    ///< the bucket's lowest value
    std::int32_t highest = 0;  ///< its highest
    double share = 0;
    std::uint64_t atOrAbove = 0;  ///< the values the share counts
    Interval band;                ///< the share's 95% Wilson interval, on its own
};

/// The share at or above the lowest value of each filled bucket from 1 up, lowest first:
/// exact at those values, as every value of a bucket is at or above its lowest.
std::vector<TailShare> tailShares(const ValueHistogram& values);

/// One policy's figures for the picture: its tithes' tail and its deepest levels' shares.
struct PlotSeries {
    std::string name;
    std::uint64_t titheGames = 0;
    std::int32_t highestTithe = 0;  ///< 0 without games
    std::uint64_t zeroTithes = 0;   ///< games with a tithe of 0 (or below), off a log axis
    double zeroPercent = 0;
    std::vector<TailShare> titheTail;
    std::uint64_t levelGames = 0;
    /// The share of the games at each deepest level 1..65 (index 0 unused); 0 without games.
    std::array<double, kDeepestLevel + 1> levelShares{};
    std::uint64_t levelsOutside = 0;  ///< games of a deepest level outside 1..65
};

/// The series of a policy's tithes and deepest levels, drawn under its name.
PlotSeries plotSeries(std::string name, const ValueHistogram& tithes,
                      const ValueHistogram& deepest);

}  // namespace quorb
