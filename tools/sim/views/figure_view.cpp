/*
 * Turns the raw tallies of a policy or a table row into the numbers that outputs show. viewOf
 * walks the tally's field list, reads each field through its member pointer, and lets the figureOf
 * overload for that type build the matching view. The results are stored as variants in field
 * order, and the TallyView accessors find them again by their json name.
 */
#include "sim/views/figure_view.h"

#include <stdexcept>
#include <string>

#include "sim/stats/proportion_interval.h"

namespace quorb {

namespace {
EndingsView endingsOf(const EndingCounts& endings) {
    EndingsView view;
    for (const Ending ending : kEndings) {
        // The ending's own value is the index, so the endings must number from 0 without gaps, as
        // the array has just kEndings.size() places.
        view.shares[static_cast<std::size_t>(ending)] = shareOf(endings[ending], endings.count());
    }
    return view;
}

MeanView meanOf(const Figure& figure, const Moments& moments) {
    return {moments.mean(), figure.meanIntervalHolds(moments.count())
                                ? std::optional(moments.halfWidth95())
                                : std::nullopt};
}

MeasureView measureOf(const Figure& figure, const ValueHistogram& values, bool spread) {
    // The values are matched to MeasureView's members by position, so a change of order there must
    // be made here too.
    MeasureView view{values.moments().mean(),
                     figure.meanIntervalHolds(values.count()) ? skewCorrectedMeanInterval95(values)
                                                              : std::nullopt,
                     values.percentile(0.5), quantileInterval95(values, 0.5), std::nullopt};
    if (spread) {
        view.spread = SpreadView{values.percentile(0.9), quantileInterval95(values, 0.9),
                                 values.maximum(), values.filledBuckets()};
    }
    return view;
}

// Each figure as what its tally holds: counts of endings, a histogram or moments.
FigureView::Value figureOf(const Figure& /*figure*/, const EndingCounts& endings, bool /*spread*/) {
    // The overloads share one parameter list, even where a parameter goes unused, so that viewOf
    // can make the same call for every type. A new kind of tally field needs an overload here, and
    // a new kind of view a place in FigureView::Value.
    return endingsOf(endings);
}
FigureView::Value figureOf(const Figure& figure, const ValueHistogram& values, bool spread) {
    return measureOf(figure, values, spread);
}
FigureView::Value figureOf(const Figure& figure, const Moments& moments, bool /*spread*/) {
    return meanOf(figure, moments);
}

template <typename Tally, typename Fields>
TallyView viewOf(const Tally& tally, const Fields& fields, bool spread) {
    TallyView view{tally.games(), {}};
    forEachField(fields, [&](const auto& field) {
        view.figures.push_back({field.figure, figureOf(field.figure, tally.*field.member, spread)});
    });
    return view;
}

// The reference points into the view, so the view must outlive it; the accessors below pass on the
// same kind of reference.
const FigureView& figureNamed(const TallyView& view, const Figure& figure) {
    for (const FigureView& shown : view.figures) {
        if (shown.figure.json == figure.json) {
            return shown;
        }
    }
    throw std::logic_error("no figure " + std::string(figure.json) + " in the tally");
}
}  // namespace

double percentOf(std::uint64_t part, std::uint64_t whole) {
    // The check for 0 avoids dividing by zero in a tally without games; 3 of 8 gives 37.5.
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

ShareView shareOf(std::uint64_t part, std::uint64_t whole) {
    const Interval interval = proportionInterval95(part, whole);
    // The interval's ends come as fractions of 1 and are scaled to match the percentage beside
    // them.
    return {part, percentOf(part, whole), 100 * interval.low, 100 * interval.high};
}

const EndingsView& TallyView::endings() const {
    return std::get<EndingsView>(figureNamed(*this, figures::endings).value);
}

const MeasureView& TallyView::measure(const Figure& figure) const {
    return std::get<MeasureView>(figureNamed(*this, figure).value);
}

const MeanView& TallyView::mean(const Figure& figure) const {
    return std::get<MeanView>(figureNamed(*this, figure).value);
}

TallyView tallyView(const PolicyTally& tally) { return viewOf(tally, kPolicyFields, true); }

TallyView tallyView(const CellTally& tally) { return viewOf(tally, kCellFields, false); }

}  // namespace quorb
