/*
 * Checks the picture from its figures to its bytes: tailShares and plotSeries on histograms small
 * enough to count by hand, thinPath on a short and a long path, then plotSvg by the text it
 * returns. The helpers cut attributes and labels out of the SVG by plain string search, without an
 * XML parser, so they depend on how the document spells and orders its elements. Expected
 * coordinates are pixels: the tithe plot spans x 80 to 440, the level plot x 560 to 920, and both
 * y 76 to 376.
 */
#include "sim/views/plot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "sim/stats/proportion_interval.h"
#include "sim/views/plot_series.h"

namespace quorb {
namespace {

// Each pair is a value and the number of games that had it, so {{0, 2}, {5, 2}} makes four games.
ValueHistogram histogramOf(std::initializer_list<std::pair<std::int32_t, int>> valuesAndGames) {
    ValueHistogram values;
    for (const auto& [value, games] : valuesAndGames) {
        for (int game = 0; game < games; ++game) {
            values.add(value);
        }
    }
    return values;
}

// The points attribute of each polyline, in the order of the document.
std::vector<std::string> polylines(const std::string& svg) {
    std::vector<std::string> lines;
    const std::string opening = "<polyline";
    for (std::size_t at = svg.find(opening); at != std::string::npos;
         at = svg.find(opening, at + 1)) {
        // The 8 is the length of the text searched for, up to and with its quote. The search does
        // not stop at the end of the element, so a polyline without the attribute would give the
        // points of a later element.
        const std::size_t start = svg.find("points=\"", at) + 8;
        lines.push_back(svg.substr(start, svg.find('"', start) - start));
    }
    return lines;
}

// The points attribute of each band's polygon, in the order of the document.
std::vector<std::string> polygons(const std::string& svg) {
    std::vector<std::string> areas;
    const std::string opening = "<polygon";
    for (std::size_t at = svg.find(opening); at != std::string::npos;
         at = svg.find(opening, at + 1)) {
        const std::size_t start = svg.find("points=\"", at) + 8;
        areas.push_back(svg.substr(start, svg.find('"', start) - start));
    }
    return areas;
}

// The value of an attribute of each element that opens with opening, in document order.
std::vector<std::string> attributes(const std::string& svg, const std::string& opening,
                                    const std::string& name) {
    std::vector<std::string> values;
    for (std::size_t at = svg.find(opening); at != std::string::npos;
         at = svg.find(opening, at + 1)) {
        const std::size_t end = svg.find('>', at);
        const std::size_t found = svg.find(" " + name + "=\"", at);
        // A match past the element's own '>' belongs to a later element. The empty string keeps
        // one entry per element, so that an index into the result still names the same element.
        if (found == std::string::npos || found > end) {
            values.emplace_back();
            continue;
        }
        // The 3 counts the blank, the equals sign and the quote around the name. The blank in the
        // search keeps a name from matching the end of a longer one, as width would in
        // stroke-width.
        const std::size_t start = found + name.size() + 3;
        values.push_back(svg.substr(start, svg.find('"', start) - start));
    }
    return values;
}

// The labels of the ticks of one plot, in the order of the document.
std::vector<std::string> tickLabels(const std::string& svg, const std::string& plot) {
    const std::size_t from = svg.find("<g id=\"" + plot + "\">");
    // Ticks are groups too, so the cut is made only where a closing tag is followed at once by a
    // group with an id. Where none follows, the part runs to the end of the document.
    const std::string part = svg.substr(from, svg.find("\n</g>\n<g id=", from) - from);
    std::vector<std::string> labels;
    for (std::size_t at = part.find("<g class=\"tick\">"); at != std::string::npos;
         at = part.find("<g class=\"tick\">", at + 1)) {
        const std::size_t start = part.find('>', part.find("<text", at)) + 1;
        labels.push_back(part.substr(start, part.find("</text>", start) - start));
    }
    return labels;
}

// Moves on by one character after each match, so overlapping matches count as well.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A point is written as x,y with a blank before the next, so there is one comma to each point.
std::size_t pointsIn(const std::string& line) { return occurrences(line, ","); }

// The two zeros get no entry but stay in the divisor: of six values four are at or above 1, three
// at or above 2 and one at 10.
TEST(TailShares, AreTheExactShareAtOrAboveEachValueFromOne) {
    const ValueHistogram values = histogramOf({{0, 2}, {1, 1}, {2, 2}, {10, 1}});
    const std::vector<TailShare> shares = tailShares(values);
    ASSERT_EQ(shares.size(), 3U);
    EXPECT_EQ(shares[0].value, 1);
    EXPECT_DOUBLE_EQ(shares[0].share, 4.0 / 6);
    EXPECT_EQ(shares[1].value, 2);
    EXPECT_DOUBLE_EQ(shares[1].share, 3.0 / 6);
    EXPECT_EQ(shares[2].value, 10);
    EXPECT_DOUBLE_EQ(shares[2].share, 1.0 / 6);

    for (const TailShare& share : shares) {
        // Compared exactly, without a tolerance: the same counts through the same function must
        // give the same doubles.
        const Interval wilson = proportionInterval95(share.atOrAbove, 6);
        EXPECT_EQ(share.band.low, wilson.low) << share.value;
        EXPECT_EQ(share.band.high, wilson.high) << share.value;
    }
    EXPECT_EQ(shares[0].atOrAbove, 4U);
    EXPECT_EQ(shares[2].atOrAbove, 1U);

    EXPECT_TRUE(tailShares(ValueHistogram()).empty()) << "no games";
    EXPECT_TRUE(tailShares(histogramOf({{0, 5}, {-3, 1}})).empty()) << "no tithe above 0";
}

// A large value shares its bucket with its neighbours. The bounds leave the exact edges to the
// histogram and ask only that the bucket holds 1,000,000 and stays within 0.2% of it.
TEST(TailShares, StartAtTheLowestValueOfAWideBucket) {
    const ValueHistogram values = histogramOf({{5, 3}, {1'000'000, 1}});
    const std::vector<TailShare> shares = tailShares(values);
    ASSERT_EQ(shares.size(), 2U);
    EXPECT_LE(shares[1].value, 1'000'000);
    EXPECT_GT(shares[1].value, 998'000);
    EXPECT_GE(shares[1].highest, 1'000'000) << "the bucket's values reach past the game's";
    EXPECT_LT(shares[1].highest, 1'002'000);
    EXPECT_DOUBLE_EQ(shares[1].share, 0.25);
}

// Four of the eight tithes are at 0 or below, hence 50%. The games off an axis stay in the
// divisors: the two at 90 are 2/8 of the tithes, and the four at level 1 are 4/8 although levels 0
// and 70 have no place in levelShares.
TEST(PlotSeries, CountsTheTithesOffTheLogAxisAndEachDeepestLevelsShare) {
    const ValueHistogram tithes = histogramOf({{0, 3}, {-2, 1}, {4, 2}, {90, 2}});
    const ValueHistogram levels = histogramOf({{1, 4}, {65, 2}, {0, 1}, {70, 1}});
    const PlotSeries series = plotSeries("help", tithes, levels);
    EXPECT_EQ(series.name, "help");
    EXPECT_EQ(series.titheGames, 8U);
    EXPECT_EQ(series.highestTithe, 90);
    EXPECT_EQ(series.zeroTithes, 4U) << "a tithe below 0 counts with those of 0";
    EXPECT_DOUBLE_EQ(series.zeroPercent, 50);
    ASSERT_EQ(series.titheTail.size(), 2U);
    EXPECT_EQ(series.titheTail[0].value, 4);
    EXPECT_EQ(series.titheTail[0].highest, 4) << "an exact bucket";
    EXPECT_DOUBLE_EQ(series.titheTail[1].share, 0.25);
    EXPECT_EQ(series.levelGames, 8U);
    EXPECT_DOUBLE_EQ(series.levelShares[1], 0.5);
    EXPECT_DOUBLE_EQ(series.levelShares[65], 0.25);
    EXPECT_EQ(series.levelShares[2], 0);
    EXPECT_EQ(series.levelsOutside, 2U);

    const PlotSeries none = plotSeries("none", ValueHistogram(), ValueHistogram());
    EXPECT_EQ(none.titheGames, 0U);
    EXPECT_EQ(none.highestTithe, 0);
    EXPECT_EQ(none.zeroPercent, 0) << "no games, no share";
    EXPECT_TRUE(none.titheTail.empty());
    EXPECT_EQ(none.levelGames, 0U);
    for (const double share : none.levelShares) {
        EXPECT_EQ(share, 0);
    }
}

// From (0, 0), the point (1, 0) is only 1 away and goes, while (1, 1) is 2 away and stays. From
// there (2, 1.5) is 1.5 away and goes; (2.2, 1.6) is 1.8 away and stays only because it is the
// last.
TEST(ThinPath, KeepsTheEndsAndDropsPointsCloserThanTheStep) {
    const std::vector<PlotPoint> path{{0, 0}, {1, 0}, {1, 1}, {2, 1.5}, {2.2, 1.6}};
    const std::vector<PlotPoint> kept = thinPath(path, 2);
    ASSERT_EQ(kept.size(), 3U);
    EXPECT_EQ(kept[0].x, 0);
    EXPECT_EQ(kept[1].x, 1) << "the first point 2 away, as |dx| + |dy|";
    EXPECT_EQ(kept[1].y, 1);
    EXPECT_EQ(kept[2].x, 2.2) << "the last point is always kept";
    EXPECT_TRUE(thinPath({}, 2).empty());
    EXPECT_EQ(thinPath(std::vector<PlotPoint>{{4, 4}}, 2).size(), 1U);
}

// The 40,000 points cross a box of 360 by 300, the size of a plot, moving only one way on each
// axis. A step of 3 can then keep at most 660 / 3 + 2 = 222 of them.
TEST(ThinPath, KeepsAFewHundredPointsOfAStaircaseOfThousands) {
    std::vector<PlotPoint> stairs;
    for (int i = 0; i < 20'000; ++i) {
        stairs.push_back({i * 0.018, i * 0.015});
        stairs.push_back({(i + 1) * 0.018, i * 0.015});
    }
    const std::vector<PlotPoint> kept = thinPath(stairs, 3);
    EXPECT_LE(kept.size(), (360 + 300) / 3 + 2);
    EXPECT_GE(kept.size(), 100U) << "the shape is kept";
    EXPECT_EQ(kept.back().x, stairs.back().x);
}

TEST(PlotSvg, MapsEachTailShareOntoLogAxesAsStairs) {
    // Nine tithes of 1 and one of 1000: three decades wide, one decade deep (ten games).
    const ValueHistogram steep = histogramOf({{1, 9}, {1000, 1}});
    // Of four games two gave nothing: the line starts at 1 on the share of 5 and above.
    const ValueHistogram flat = histogramOf({{0, 2}, {5, 2}});
    const ValueHistogram levels = histogramOf({{1, 2}, {3, 1}});
    const std::vector<PlotSeries> series{plotSeries("steep", steep, levels),
                                         plotSeries("flat", flat, levels)};
    const std::vector<std::string> lines = polylines(plotSvg(series, "t"));
    // Two series with two lines each; the tithe lines of both come first, then the level lines.
    ASSERT_EQ(lines.size(), 4U);
    // Any tithe above 1 has the share of 1000 already, one game in ten, so the line drops to the
    // foot at x 80 and only then runs right to 1000.
    EXPECT_EQ(lines[0], "80.0,76.0 80.0,376.0 440.0,376.0");
    // log10(0.5) of the decade down, log10(5) of the three decades across.
    EXPECT_EQ(lines[1], "80.0,166.3 163.9,166.3");
}

TEST(PlotSvg, DrawsEachSharesWilsonIntervalAsABandBehindTheLines) {
    // Ten games: the share of 1 at a tithe of 1 and of 1 in 10 at 1000, with their
    // intervals [0.722, 1] and [0.0179, 0.404]; the lowest is below the axis, so it ends there.
    const ValueHistogram steep = histogramOf({{1, 9}, {1000, 1}});
    const ValueHistogram levels = histogramOf({{1, 2}});
    const std::vector<PlotSeries> series{plotSeries("steep", steep, levels),
                                         plotSeries("again", steep, levels)};
    const std::string svg = plotSvg(series, "t");
    const std::vector<std::string> bands = polygons(svg);
    ASSERT_EQ(bands.size(), 2U);
    // The outline follows the upper ends from left to right and comes back along the lower ends.
    // The upper end 0.404 lies about 118 pixels below the top, at 194.0, and the lower end 0.722
    // about 42, at 118.4; 0.0179 is under the axis's end of 0.1 and is held at 376.
    EXPECT_EQ(bands[0], "80.0,76.0 80.0,194.0 440.0,194.0 440.0,376.0 80.0,376.0 80.0,118.4");
    EXPECT_EQ(bands[1], bands[0]);
    EXPECT_EQ(attributes(svg, "<polygon", "fill"), (std::vector<std::string>{"#0072b2", "#d55e00"}))
        << "each in its line's colour";
    const std::vector<std::string> opacity = attributes(svg, "<polygon", "fill-opacity");
    ASSERT_EQ(opacity.size(), 2U);
    EXPECT_LT(std::stod(opacity[0]), 0.5) << "translucent";
    // SVG paints in document order, so a band written after a line would cover it.
    EXPECT_LT(svg.rfind("<polygon"), svg.find("<polyline")) << "every band behind every line";
    EXPECT_NE(svg.find("95% Wilson interval"), std::string::npos) << "the note says what they are";
}

TEST(PlotSvg, DrawsTheDeepestLevelsAsStepsOfTheirShare) {
    const ValueHistogram tithes = histogramOf({{0, 3}});
    // Two of three games at level 1, one at 3: ticks every 20% up to 80%.
    const ValueHistogram levels = histogramOf({{1, 2}, {3, 1}});
    const std::vector<PlotSeries> series{plotSeries("help", tithes, levels)};
    const std::string svg = plotSvg(series, "t");
    const std::vector<std::string> lines = polylines(svg);
    ASSERT_EQ(lines.size(), 1U) << "no tithe above 0 draws no tithe line";
    // Each of the 65 levels is 360 / 65 = 5.54 pixels wide, so level 3 starts at 571.1. The axis
    // ends at 80%, which puts 2/3 at 376 - 300 * 0.667 / 0.8 = 126 and 1/3 at 251. The line
    // returns to the foot over the empty level 2, and levels 4 to 65 make one run.
    EXPECT_EQ(lines[0],
              "560.0,376.0 560.0,126.0 565.5,126.0 565.5,376.0 571.1,376.0 571.1,251.0 "
              "576.6,251.0 576.6,376.0 920.0,376.0");
    // The tag characters on both sides keep 0% from being found inside 20%.
    for (const std::string label : {">0%<", ">20%<", ">40%<", ">60%<", ">80%<"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
    EXPECT_EQ(svg.find(">100%<"), std::string::npos);
    EXPECT_NE(svg.find("help: 3 games, tithe 0 in 3 (100.0%)"), std::string::npos);
    EXPECT_NE(svg.find(">share of games per deepest level</text>"), std::string::npos);
}

TEST(PlotSvg, LabelsSmallSharesWithTheirDecimalsAndCountsLevelsOffTheAxis) {
    ValueHistogram levels;
    for (int level = 1; level <= 65; ++level) {
        for (int game = 0; game < 12; ++game) {
            levels.add(level);
        }
    }
    // With the 780 games on the axis these make 1,000, and they count in the divisor: each level's
    // share is 12 / 1000 = 1.2%, not 12 / 780.
    for (int game = 0; game < 220; ++game) {
        levels.add(0);
    }
    const ValueHistogram tithes = histogramOf({{7, 1000}});
    const std::vector<PlotSeries> series{plotSeries("help", tithes, levels)};
    const std::string svg = plotSvg(series, "t");
    // 1.2% at most: steps of 0.5%.
    for (const std::string label : {">0.0%<", ">0.5%<", ">1.0%<", ">1.5%<"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
    EXPECT_EQ(svg.find(">2.0%<"), std::string::npos);
    EXPECT_NE(svg.find("220 games with a deepest level outside 1 to 65 are left out."),
              std::string::npos);
}

// The 200,000 games hold each value from 0 to 999 two hundred times. The one far game widens the
// tithe axis to nine decades and, as one of 200,001, takes the share axis 5.3 decades down, so
// that its last whole decade is 10⁻⁵.
TEST(PlotSvg, SpansTheDecadesOfTheLargestTitheAndOneGameInTheMost) {
    ValueHistogram many;
    for (int game = 0; game < 200'000; ++game) {
        many.add(game % 1000);
    }
    many.add(123'456'789);
    const ValueHistogram few = histogramOf({{3, 30}});
    const ValueHistogram levels = histogramOf({{1, 1}});
    const std::vector<PlotSeries> series{plotSeries("many", many, levels),
                                         plotSeries("few", few, levels)};
    const std::string svg = plotSvg(series, "t");
    // Every decade in one form, 1 and 0.1 as much as the far ones.
    const std::vector<std::string> labels = tickLabels(svg, "tithe-plot");
    const std::vector<std::string> wanted{"10⁰",  "10¹",  "10²",  "10³", "10⁴", "10⁵",
                                          "10⁶",  "10⁷",  "10⁸",  "10⁹", "10⁰", "10⁻¹",
                                          "10⁻²", "10⁻³", "10⁻⁴", "10⁻⁵"};
    EXPECT_EQ(labels, wanted) << "across from 1 to 10⁹, then down from 1 to 10⁻⁵";
    EXPECT_NE(svg.find("ends at 1 game in 200,001, and the bands with it."), std::string::npos);
    EXPECT_NE(svg.find("many: 200,001 games, tithe 0 in 200 (0.1%)"), std::string::npos);
    EXPECT_NE(svg.find("few: 30 games, tithe 0 in 0 (0.0%)"), std::string::npos);

    const std::vector<std::string> lines = polylines(svg);
    ASSERT_EQ(lines.size(), 4U);
    // The same bound as for the staircase above: (360 + 300) / 3 + 2.
    EXPECT_LE(pointsIn(lines[0]), 222U) << "a thousand values and a far one, thinned";
    // The far game ends the line at the foot of the axis, at its bucket's lowest value.
    std::array<char, 32> last{};
    // The far game lies in a wide bucket, so its x comes from the bucket's lowest value, not from
    // 123,456,789. It is printed with one decimal to compare as text with the document.
    std::snprintf(last.data(), last.size(), " %.1f,376.0",
                  80 + std::log10(tailShares(many).back().value) / 9 * 360);
    EXPECT_EQ(lines[0].substr(lines[0].rfind(' ')), last.data());
    // The share there is really 199,801 of 200,001, about 0.02 pixels below the top, which one
    // decimal does not show.
    EXPECT_EQ(lines[0].substr(0, 10), "80.0,76.0 ") << "a share of 1 at a tithe of 1";
}

TEST(PlotSvg, EscapesNamesAndTitleAndStaysValidWithoutGames) {
    const ValueHistogram empty;
    const std::vector<PlotSeries> series{plotSeries("a<b & \"c\"", empty, empty),
                                         plotSeries("none", empty, empty)};
    const std::string svg = plotSvg(series, "runs <1> & <2>");
    // Searching backwards from position 0 can match only there, so this asks that the document
    // starts with the text.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=", 0), 0U);
    EXPECT_NE(svg.find("runs &lt;1&gt; &amp; &lt;2&gt;"), std::string::npos);
    EXPECT_EQ(svg.find("<1>"), std::string::npos);
    EXPECT_EQ(occurrences(svg, "a&lt;b &amp; &quot;c&quot;"), 4U)
        << "the band, the series of both plots and the legend";
    EXPECT_EQ(svg.find("a<b"), std::string::npos);
    // Two series in each of two plots: a series keeps its group even when it has no line to draw.
    EXPECT_EQ(occurrences(svg, "<g class=\"series\">"), 4U);
    EXPECT_EQ(occurrences(svg, "<g class=\"legend-entry\">"), 2U);
    EXPECT_NE(svg.find("none: 0 games, tithe 0 in 0 (0.0%)"), std::string::npos);
    EXPECT_NE(svg.find("The share axis ends at 10⁻¹."), std::string::npos) << "a decade at least";
    EXPECT_TRUE(polylines(svg).empty());
    EXPECT_TRUE(polygons(svg).empty()) << "no band without a tail";
    EXPECT_EQ(occurrences(svg, "<g class=\"band\">"), 2U);
    // A division by no games or the logarithm of 0 would print as nan or inf. The search covers
    // the whole document, so a word such as "info" in a title or note would fail here too.
    for (const std::string bad : {"nan", "inf", "-0.0"}) {
        EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
    }
    EXPECT_EQ(plotSvg({}, "nothing").find("nan"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// Fills two separate sets of nine histograms with the same values, so that equal bytes must come
// from equal figures and not from shared objects.
TEST(PlotSvg, GivesEachSeriesItsOwnStrokeAndTheSameBytesForTheSameFigures) {
    std::vector<ValueHistogram> tithes(9);
    std::vector<ValueHistogram> again(9);
    for (std::size_t i = 0; i < tithes.size(); ++i) {
        for (int game = 0; game < 500; ++game) {
            const auto value = static_cast<std::int32_t>(
                (static_cast<std::size_t>(game) * 7919 + i * 31) % 70'001);
            tithes[i].add(value);
            again[i].add(value);
        }
    }
    const ValueHistogram levels = histogramOf({{2, 1}});
    std::vector<PlotSeries> series;
    std::vector<PlotSeries> same;
    for (std::size_t i = 0; i < tithes.size(); ++i) {
        const std::string name = std::string("p").append(std::to_string(i));
        series.push_back(plotSeries(name, tithes[i], levels));
        same.push_back(plotSeries(name, again[i], levels));
    }
    const std::string svg = plotSvg(series, "nine");
    EXPECT_EQ(svg, plotSvg(same, "nine"));
    // Each of the first five, the policies, has a dash pattern of its own, in both plots.
    const std::vector<std::string> dashes = attributes(svg, "<polyline", "stroke-dasharray");
    // Nine lines in the tithe plot, then nine in the level plot, so i and i + 9 are the same
    // series. A line without a pattern would give an empty entry, and two such among the first
    // five would fail as equal.
    ASSERT_EQ(dashes.size(), 18U);
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(dashes[i], dashes[j]) << i << " and " << j;
        }
        EXPECT_EQ(dashes[i + 9], dashes[i]) << "the same pattern in the deepest level's plot";
    }
    // The swatches: each a stroke of its own.
    std::vector<std::string> strokes;
    const std::string legend = svg.substr(svg.find("<g id=\"legend\">"));
    for (std::size_t at = legend.find("stroke=\""); at != std::string::npos;
         at = legend.find("stroke=\"", at + 1)) {
        // Takes the text from the stroke up to its width, so an attribute written after
        // stroke-width has no part in the comparison below.
        strokes.push_back(legend.substr(at, legend.find(" stroke-width", at) - at));
    }
    // One stroke to each legend entry; another stroked element after the legend's start would
    // change this count.
    ASSERT_EQ(strokes.size(), 9U);
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(strokes[i], strokes[j]) << i << " and " << j;
        }
    }
}

}  // namespace
}  // namespace quorb
