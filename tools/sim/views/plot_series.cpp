/*
 * Boils one policy's two histograms down to the figures a plot draws. plotSeries takes the counts
 * and the shares per level itself and leaves the tail to tailShares; both divide by all the games,
 * including those that have no place on an axis.
 */
#include "sim/views/plot_series.h"

#include <cstddef>
#include <utility>

#include "sim/views/figure_view.h"

namespace quorb {

std::vector<TailShare> tailShares(const ValueHistogram& values) {
    const std::vector<ValueHistogram::Bucket> buckets = values.filledBuckets();
    std::vector<TailShare> shares;
    // Loses each bucket only after its share is taken, those below 1 too: with two games of 0 and
    // two of 5, the share at 5 is 2/4.
    std::uint64_t atOrAbove = values.count();
    for (const ValueHistogram::Bucket& bucket : buckets) {
        if (bucket.lowest >= 1) {
            shares.push_back({bucket.lowest, bucket.highest,
                              static_cast<double>(atOrAbove) / static_cast<double>(values.count()),
                              atOrAbove, proportionInterval95(atOrAbove, values.count())});
        }
        atOrAbove -= bucket.count;
    }
    return shares;
}

PlotSeries plotSeries(std::string name, const ValueHistogram& tithes,
                      const ValueHistogram& deepest) {
    PlotSeries series;
    series.name = std::move(name);
    series.titheGames = tithes.count();
    series.highestTithe = tithes.count() != 0 ? tithes.maximum() : 0;
    const std::vector<ValueHistogram::Bucket> buckets = tithes.filledBuckets();
    // Only the front bucket is read, so this relies on the histogram keeping all values below 1 in
    // it.
    if (!buckets.empty() && buckets.front().lowest < 1) {
        series.zeroTithes = buckets.front().count;
    }
    series.zeroPercent = percentOf(series.zeroTithes, series.titheGames);
    series.titheTail = tailShares(tithes);
    series.levelGames = deepest.count();
    for (const ValueHistogram::Bucket& bucket : deepest.filledBuckets()) {
        if (bucket.lowest >= 1 && bucket.lowest <= kDeepestLevel) {
            series.levelShares[static_cast<std::size_t>(bucket.lowest)] =
                static_cast<double>(bucket.count) / static_cast<double>(deepest.count());
        } else {
            series.levelsOutside += bucket.count;
        }
    }
    return series;
}

}  // namespace quorb
