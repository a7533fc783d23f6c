#include "sim/views/plot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/markup_text.h"
#include "sim/tally/seed_ranges.h"
#include "sim/views/number_text.h"

namespace quorb {

namespace {
using number_text::whole;

// The picture's layout, in pixels: two plots side by side, the legend below them.
struct Box {
    double left;
    double top;
    double width;
    double height;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};
constexpr double kWidth = 960;
constexpr Box kTitheBox{80, 76, 360, 300};
constexpr Box kDeepestBox{560, 76, 360, 300};
constexpr double kLegendTop = 480;
constexpr double kLegendRow = 20;
constexpr double kLegendColumn = 440;
// Three pixels apart keeps a tail's line within a few hundred points at any number of games.
constexpr double kThinStep = 3;

// Colours that stay apart for the colour-blind (Okabe and Ito), yellow left out as it
// vanishes on white, and the fifth black so that neighbours in the list differ in lightness.
constexpr std::array<std::string_view, 7> kColours{"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                                   "#000000", "#e69f00", "#56b4e9"};
// A dash pattern of its own for each of the five policies, so that lines which lie on one
// another still show: the later, drawn on top, leave gaps for the earlier (with flat caps,
// which do not lengthen the dashes into the gaps).
constexpr std::array<std::string_view, 5> kDashes{"", "10 4", "1.5 2.5", "8 3 2 3", "5 5"};
constexpr double kLineWidth = 2;
// Light enough that every line shows through all the bands at once.
constexpr std::string_view kBandOpacity = "0.14";

std::string_view colourOf(std::size_t series) { return kColours[series % kColours.size()]; }
std::string_view dashOf(std::size_t series) { return kDashes[series % kDashes.size()]; }

// One decimal, never "-0.0", in any locale.
std::string number(double value) {
    if (!std::isfinite(value) || std::fabs(value) < 0.05) {
        value = 0;
    }
    std::array<char, 48> text{};
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1);
    return {text.data(), end.ptr};
}

// 1234567 as "1,234,567", as the report writes counts.
std::string grouped(std::uint64_t value) {
    const std::string digits = whole(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

std::string superscript(int exponent) {
    static constexpr std::array<std::string_view, 10> kDigits{"⁰", "¹", "²", "³", "⁴",
                                                              "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text = exponent < 0 ? "⁻" : "";
    for (const char digit : whole(std::abs(exponent))) {
        text += kDigits[static_cast<std::size_t>(digit - '0')];
    }
    return text;
}

// 10^exponent as a tick label, in the one form of every decade, 1 and 0.1 too.
std::string decadeLabel(int exponent) { return "10" + superscript(exponent); }

std::string lineStyle(std::size_t series) {
    std::string style = " fill=\"none\" stroke=\"" + std::string(colourOf(series)) + "\"";
    if (!dashOf(series).empty()) {
        style += " stroke-dasharray=\"" + std::string(dashOf(series)) + "\"";
    }
    return style;
}

std::string pointsText(std::span<const PlotPoint> points) {
    std::string text;
    for (std::size_t i = 0; i < points.size(); ++i) {
        text += i == 0 ? "" : " ";
        text += number(points[i].x);
        text += ',';
        text += number(points[i].y);
    }
    return text;
}

std::string polyline(std::vector<PlotPoint> points, std::size_t series) {
    // A lone point as a line of no length: a round cap draws it as a dot.
    const bool lone = points.size() == 1;
    if (lone) {
        points.push_back(points.front());
    }
    return "<polyline" + lineStyle(series) + " stroke-width=\"" + number(kLineWidth) +
           "\" stroke-linejoin=\"round\" stroke-linecap=\"" + (lone ? "round" : "butt") +
           "\" points=\"" + pointsText(points) + "\"/>\n";
}

// A band as one translucent area: along its upper edge, then back along its lower.
std::string polygon(std::vector<PlotPoint> upper, std::span<const PlotPoint> lower,
                    std::size_t series) {
    upper.insert(upper.end(), lower.rbegin(), lower.rend());
    return "<polygon fill=\"" + std::string(colourOf(series)) + "\" fill-opacity=\"" +
           std::string(kBandOpacity) + "\" stroke=\"none\" points=\"" + pointsText(upper) +
           "\"/>\n";
}

enum class Anchor { start, middle, end };

std::string textAt(double x, double y, std::string_view content, Anchor anchor,
                   std::string_view extra = "") {
    static constexpr std::array<std::string_view, 3> kAnchors{"start", "middle", "end"};
    std::string text = "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\"";
    if (anchor != Anchor::start) {
        text += " text-anchor=\"" + std::string(kAnchors[static_cast<std::size_t>(anchor)]) + "\"";
    }
    return text + std::string(extra) + ">" + xmlText(content) + "</text>\n";
}

std::string lineBetween(double x1, double y1, double x2, double y2, std::string_view stroke) {
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
           "\" y2=\"" + number(y2) + "\" stroke=\"" + std::string(stroke) + "\"/>\n";
}

std::string verticalLabel(const Box& box, std::string_view content, std::string_view id) {
    const double x = box.left - 52;
    const double y = box.top + box.height / 2;
    return textAt(x, y, content, Anchor::middle,
                  " id=\"" + std::string(id) + "\" class=\"axis-label\" transform=\"rotate(-90 " +
                      number(x) + " " + number(y) + ")\"");
}

// A tick's line and label in one group, so that a reader of the file can tell which value
// each line stands for.
std::string tickGroup(std::string_view line, std::string_view label) {
    return "<g class=\"tick\">\n" + std::string(line) + std::string(label) + "</g>\n";
}

// The axes in a group of their own: the foot of the share axis is where a band's lower
// end stops.
std::string axes(const Box& box) {
    return "<g class=\"axes\">\n" +
           lineBetween(box.left, box.top, box.left, box.bottom(), "#000000") +
           lineBetween(box.left, box.bottom(), box.right(), box.bottom(), "#000000") + "</g>\n";
}

// The left plot: the share of games at or above each tithe, both axes log.
class TithePlot {
  public:
    explicit TithePlot(std::span<const PlotSeries> series) {
        std::int64_t highest = 1;
        for (const PlotSeries& one : series) {
            games_ = std::max(games_, one.titheGames);
            highest = std::max<std::int64_t>(highest, one.highestTithe);
        }
        for (std::int64_t power = 1; power < highest || xDecades_ == 0; power *= 10) {
            ++xDecades_;
        }
        for (std::uint64_t rest = games_; rest >= 10; rest /= 10) {
            ++yDecades_;
        }
        // The axis ends at one game in all of them, and spans a decade at least.
        yRange_ = games_ >= 10 ? std::log10(static_cast<double>(games_)) : 1.0;
        yDecades_ = std::max(yDecades_, 1);
    }

    double x(double tithe) const {
        return kTitheBox.left + std::log10(tithe) / xDecades_ * kTitheBox.width;
    }
    double y(double share) const {
        const double depth = std::clamp(-std::log10(share), 0.0, yRange_);
        return kTitheBox.top + depth / yRange_ * kTitheBox.height;
    }

    std::string frame() const {
        std::string text;
        for (int decade = 0; decade <= xDecades_; ++decade) {
            const double at = x(std::pow(10.0, decade));
            text +=
                tickGroup(lineBetween(at, kTitheBox.top, at, kTitheBox.bottom(), "#dddddd"),
                          textAt(at, kTitheBox.bottom() + 16, decadeLabel(decade), Anchor::middle));
            for (int step = 2; step <= 9 && decade < xDecades_; ++step) {
                const double minor = x(step * std::pow(10.0, decade));
                text += lineBetween(minor, kTitheBox.bottom(), minor, kTitheBox.bottom() + 3,
                                    "#000000");
            }
        }
        for (int decade = 0; decade <= yDecades_; ++decade) {
            const double at = y(std::pow(10.0, -decade));
            text +=
                tickGroup(lineBetween(kTitheBox.left, at, kTitheBox.right(), at, "#dddddd"),
                          textAt(kTitheBox.left - 6, at + 4, decadeLabel(-decade), Anchor::end));
        }
        text += axes(kTitheBox);
        text += textAt(kTitheBox.left + kTitheBox.width / 2, kTitheBox.bottom() + 36,
                       "Tithe (log scale, from 1)", Anchor::middle,
                       " id=\"tithe-x-label\" class=\"axis-label\"");
        text += verticalLabel(kTitheBox, "Share of games with a tithe ≥ x (log scale)",
                              "tithe-y-label");
        text += textAt(kTitheBox.left, kTitheBox.bottom() + 56,
                       "Shaded: each share's 95% Wilson interval, on its own (pointwise).",
                       Anchor::start, " class=\"note\" font-size=\"11\"");
        text += textAt(kTitheBox.left, kTitheBox.bottom() + 70,
                       games_ >= 10 ? "The share axis ends at 1 game in " + grouped(games_) +
                                          ", and the bands with it."
                                    : std::string("The share axis ends at 10⁻¹."),
                       Anchor::start, " class=\"note\" font-size=\"11\"");
        text += textAt(kTitheBox.left, kTitheBox.bottom() + 84,
                       "A tithe of 0 has no place on a log axis: the legend counts those games.",
                       Anchor::start, " class=\"note\" font-size=\"11\"");
        return text;
    }

    std::vector<PlotPoint> line(const PlotSeries& one) const {
        return stairs(one.titheTail, [](const TailShare& at) { return at.share; });
    }
    std::vector<PlotPoint> bandTop(const PlotSeries& one) const {
        return stairs(one.titheTail, [](const TailShare& at) { return at.band.high; });
    }
    std::vector<PlotPoint> bandFoot(const PlotSeries& one) const {
        return stairs(one.titheTail, [](const TailShare& at) { return at.band.low; });
    }

  private:
    // The tail as stairs of one of its figures, thinned.
    std::vector<PlotPoint> stairs(const std::vector<TailShare>& tail,
                                  double (*figure)(const TailShare&)) const {
        std::vector<PlotPoint> stairs;
        if (tail.empty()) {
            return stairs;
        }
        // From 1 up to the lowest tithe above 0 the share stays that of the lowest.
        if (tail.front().value > 1) {
            stairs.push_back({x(1), y(figure(tail.front()))});
        }
        for (std::size_t i = 0; i < tail.size(); ++i) {
            stairs.push_back({x(tail[i].value), y(figure(tail[i]))});
            if (i + 1 < tail.size()) {
                // The share falls to the next one across the bucket's values: at once for
                // an exact value, along the step for a wide bucket.
                stairs.push_back({x(tail[i].highest), y(figure(tail[i + 1]))});
            }
        }
        return thinPath(stairs, kThinStep);
    }

    std::uint64_t games_ = 0;
    int xDecades_ = 0;
    int yDecades_ = 0;
    double yRange_ = 1;
};

// The right plot: the share of games by deepest level, as steps over the levels.
class DeepestPlot {
  public:
    explicit DeepestPlot(std::span<const PlotSeries> series) {
        double highest = 0;
        for (const PlotSeries& one : series) {
            for (const double share : one.levelShares) {
                highest = std::max(highest, share);
            }
            outside_ += one.levelsOutside;
        }
        chooseTicks(highest);
    }

    double x(double edge) const {
        return kDeepestBox.left + (edge - 1) / kDeepestLevel * kDeepestBox.width;
    }
    double y(double share) const {
        return kDeepestBox.bottom() - share / top_ * kDeepestBox.height;
    }

    std::string frame() const {
        std::string text;
        for (int tick = 0; tick <= ticks_; ++tick) {
            const double at = y(tick * step_);
            text += tickGroup(lineBetween(kDeepestBox.left, at, kDeepestBox.right(), at, "#dddddd"),
                              textAt(kDeepestBox.left - 6, at + 4, tickLabel(tick), Anchor::end));
        }
        for (const int level : {1, 10, 20, 30, 40, 50, 60, 65}) {
            const double at = x(level + 0.5);
            text += tickGroup(
                lineBetween(at, kDeepestBox.bottom(), at, kDeepestBox.bottom() + 4, "#000000"),
                textAt(at, kDeepestBox.bottom() + 16, whole(level), Anchor::middle));
        }
        text += axes(kDeepestBox);
        text += textAt(kDeepestBox.left + kDeepestBox.width / 2, kDeepestBox.bottom() + 36,
                       "Deepest level reached", Anchor::middle,
                       " id=\"deepest-x-label\" class=\"axis-label\"");
        text += verticalLabel(kDeepestBox, "Share of games", "deepest-y-label");
        if (outside_ != 0) {
            text += textAt(kDeepestBox.left, kDeepestBox.bottom() + 56,
                           grouped(outside_) + " games with a deepest level outside 1 to 65 " +
                               "are left out.",
                           Anchor::start, " class=\"note\" font-size=\"11\"");
        }
        return text;
    }

    std::vector<PlotPoint> line(const PlotSeries& one) const {
        std::vector<PlotPoint> steps;
        if (one.levelGames == 0) {
            return steps;
        }
        // Only the corners: a point on the line through the last two replaces the last.
        const auto add = [&steps](PlotPoint point) {
            const std::size_t size = steps.size();
            if (size >= 2 && steps[size - 1].y == point.y && steps[size - 2].y == point.y) {
                steps.back() = point;
            } else if (size == 0 || steps.back().x != point.x || steps.back().y != point.y) {
                steps.push_back(point);
            }
        };
        add({x(1), y(0)});
        for (int level = 1; level <= kDeepestLevel; ++level) {
            const double share = one.levelShares[static_cast<std::size_t>(level)];
            add({x(level), y(share)});
            add({x(level + 1), y(share)});
        }
        add({x(kDeepestLevel + 1), y(0)});
        return steps;
    }

  private:
    // Steps of 1, 2 or 5 times a power of ten, at most five of them up to the highest bar.
    void chooseTicks(double highest) {
        if (highest <= 0) {
            highest = 1;
        }
        for (exponent_ = -6;; ++exponent_) {
            for (const int digit : {1, 2, 5}) {
                const double power = std::pow(10.0, exponent_);
                step_ = digit * power;
                if (highest <= 5 * step_ || exponent_ >= 0) {
                    digit_ = digit;
                    ticks_ = std::max(1, static_cast<int>(std::ceil(highest / step_ - 1e-9)));
                    top_ = ticks_ * step_;
                    return;
                }
            }
        }
    }

    // The share of a tick as a percentage, with as many decimals as the step needs.
    std::string tickLabel(int tick) const {
        const std::uint64_t value =
            static_cast<std::uint64_t>(tick) * static_cast<std::uint64_t>(digit_);
        const int places = exponent_ + 2;
        if (places >= 0) {
            std::uint64_t scaled = value;
            for (int i = 0; i < places; ++i) {
                scaled *= 10;
            }
            return whole(scaled) + "%";
        }
        const std::string digits = whole(value);
        const auto decimals = static_cast<std::size_t>(-places);
        // Built front to back: GCC 12 misreads inserts into a string as overlapping copies.
        std::string shown(digits.size() <= decimals ? decimals + 1 - digits.size() : 0, '0');
        shown += digits;
        std::string text = shown.substr(0, shown.size() - decimals);
        text += '.';
        text += shown.substr(shown.size() - decimals);
        text += '%';
        return text;
    }

    std::uint64_t outside_ = 0;
    int exponent_ = 0;
    int digit_ = 1;
    int ticks_ = 1;
    double step_ = 1;
    double top_ = 1;
};

// "help: 200,000 games, tithe 0 in 40,213 (20.1%)".
std::string legendText(const PlotSeries& one) {
    return one.name + ": " + grouped(one.titheGames) + " games, tithe 0 in " +
           grouped(one.zeroTithes) + " (" + number(one.zeroPercent) + "%)";
}

std::string legendEntry(const PlotSeries& one, std::size_t index, double x, double y) {
    std::string text = "<g class=\"legend-entry\">\n";
    text += "<line x1=\"" + number(x) + "\" y1=\"" + number(y - 4) + "\" x2=\"" + number(x + 36) +
            "\" y2=\"" + number(y - 4) + "\"" + lineStyle(index) + " stroke-width=\"" +
            number(kLineWidth) + "\"/>\n";
    text += textAt(x + 44, y, legendText(one), Anchor::start);
    return text + "</g>\n";
}

constexpr std::string_view kTithePanelTitle = "share of games with a tithe at or above each value";
constexpr std::string_view kDeepestPanelTitle = "share of games per deepest level";

std::string panelTitle(const Box& box, std::string_view words) {
    return textAt(box.left + box.width / 2, 62, words, Anchor::middle,
                  " class=\"panel-title\" font-size=\"13\"");
}

// Each series' line under its name, in the order of the legend, the later on top.
template <typename LineOf>
std::string seriesGroups(std::span<const PlotSeries> series, const LineOf& lineOf) {
    std::string text;
    for (std::size_t i = 0; i < series.size(); ++i) {
        text += "<g class=\"series\">\n<title>" + xmlText(series[i].name) + "</title>\n";
        std::vector<PlotPoint> points = lineOf(series[i]);
        text += points.empty() ? "" : polyline(std::move(points), i);
        text += "</g>\n";
    }
    return text;
}

}  // namespace

std::vector<PlotPoint> thinPath(std::span<const PlotPoint> path, double step) {
    std::vector<PlotPoint> kept;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool last = i + 1 == path.size();
        if (kept.empty() || last ||
            std::fabs(path[i].x - kept.back().x) + std::fabs(path[i].y - kept.back().y) >= step) {
            kept.push_back(path[i]);
        }
    }
    return kept;
}

std::string plotSvg(std::span<const PlotSeries> series, std::string_view title) {
    // Two columns where every entry fits in one, at some 6.5 pixels a character.
    const bool wide = std::all_of(series.begin(), series.end(), [](const PlotSeries& one) {
        return static_cast<double>(legendText(one).size()) * 6.5 + 44 < kLegendColumn - 16;
    });
    const std::size_t columns = wide ? 2 : 1;
    const std::size_t rows = (series.size() + columns - 1) / columns;
    const std::string height =
        number(kLegendTop + static_cast<double>(std::max<std::size_t>(rows, 1)) * kLegendRow + 12);
    const std::string width = number(kWidth);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width +
           "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<title>" + xmlText(title) + "</title>\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + height +
           "\" fill=\"#ffffff\"/>\n";
    svg += textAt(kWidth / 2, 30, title, Anchor::middle, " id=\"title\" font-size=\"18\"");

    const TithePlot tithe(series);
    svg += "<g id=\"tithe-plot\">\n" + panelTitle(kTitheBox, kTithePanelTitle) + tithe.frame();
    // The bands first, all of them, so that they lie behind every line.
    svg += "<g id=\"tithe-bands\">\n";
    for (std::size_t i = 0; i < series.size(); ++i) {
        const std::vector<PlotPoint> top = tithe.bandTop(series[i]);
        svg += "<g class=\"band\">\n<title>" + xmlText(series[i].name) + "</title>\n";
        svg += top.empty() ? "" : polygon(top, tithe.bandFoot(series[i]), i);
        svg += "</g>\n";
    }
    svg += "</g>\n";
    svg += seriesGroups(series, [&tithe](const PlotSeries& one) { return tithe.line(one); });
    svg += "</g>\n";

    const DeepestPlot deepest(series);
    svg +=
        "<g id=\"deepest-plot\">\n" + panelTitle(kDeepestBox, kDeepestPanelTitle) + deepest.frame();
    svg += seriesGroups(series, [&deepest](const PlotSeries& one) { return deepest.line(one); });
    svg += "</g>\n";

    svg += "<g id=\"legend\">\n";
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double x = kTitheBox.left + static_cast<double>(i % columns) * kLegendColumn;
        const std::size_t row = i / columns;
        const double y = kLegendTop + 14 + static_cast<double>(row) * kLegendRow;
        svg += legendEntry(series[i], i, x, y);
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

std::string plotSvg(const RunView& view) {
    return plotSvg(view.plot, "Tithe and deepest level by answer policy: " + grouped(view.games) +
                                  " games each, seeds " + seedRangesText(view.run.seeds));
}

}  // namespace quorb
