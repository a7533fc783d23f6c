// Measures how often the intervals of intervals.h hold the true figure. The games of a
// quorb-sim --csv file are the population; runs of each size are drawn from it with
// replacement, and each run's interval is checked against the population's own figure.
// Every policy of the file is measured on its own (--policy keeps one), for every measure,
// count per game and the tithe and score against the file's first policy on the same game;
// --profession keeps the games of one --by profession cell. A last table gives, for each
// figure, the lowest coverage over the policies beside the games from which the outputs show
// its interval.

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/program.h"
#include "sim/research/research_command.h"
#include "sim/research/research_games.h"
#include "sim/stats/intervals.h"
#include "sim/stats/moments.h"
#include "sim/stats/value_histogram.h"
#include "sim/tally/figures.h"
#include "sim/tally/run_tallies.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

constexpr std::array<std::uint64_t, 6> kSizes{30, 100, 300, 500, 1000, 3000};
constexpr std::uint64_t kDefaultRuns = 2000;
constexpr std::string_view kNoCell = "      none     ";  // as wide as a cell
const Program kProgram("quorb-sim-coverage");

// The figures measured, in the order of a policy's fields: the measures, the counts per game
// and the tithe against the first policy; then the score against it, which the pairs keep.
std::vector<Figure> measuredFigures() {
    std::vector<Figure> list;
    forEachField(kPolicyFields, [&](const auto& field) {
        const FigureKind kind = field.figure.kind;
        if (kind == FigureKind::measure || kind == FigureKind::perGame ||
            kind == FigureKind::difference) {
            list.push_back(field.figure);
        }
    });
    list.push_back(figures::scoreDifference);
    return list;
}

// The CSV column a figure is taken from: its own, or for a difference that of the measure
// it takes the difference of.
std::string_view columnName(const Figure& figure) {
    if (figure.kind != FigureKind::difference) {
        return figure.json;
    }
    std::string_view name;
    forEachField(kPolicyFields, [&](const auto& field) {
        if (field.figure.kind == FigureKind::measure && field.figure.value == figure.value) {
            name = field.figure.json;
        }
    });
    return name;
}

// One policy's games: the game numbers, and each figure's values in the order of the figures.
struct Population {
    std::string policy;
    std::vector<std::uint64_t> games;
    std::vector<std::vector<std::int32_t>> columns;
};

// Which rows make the populations; an empty field keeps every one.
struct RowFilter {
    std::string policy;
    std::string profession;
};

// Where each column the populations need lies in a row.
struct Layout {
    std::size_t game = 0;
    std::size_t policy = 0;
    std::optional<std::size_t> profession;
    std::vector<std::size_t> values;  // in the order of the figures
};

std::optional<Layout> layoutOf(const GamesCsv& csv, const std::vector<Figure>& figures,
                               const RowFilter& filter) {
    const std::optional<std::size_t> game = csv.column("game");
    const std::optional<std::size_t> policy = csv.column("policy");
    if (!game || !policy) {
        return std::nullopt;
    }
    Layout layout{*game, *policy, std::nullopt, {}};
    if (!filter.profession.empty()) {
        layout.profession = csv.column("profession");
        if (!layout.profession) {
            return std::nullopt;
        }
    }
    for (const Figure& figure : figures) {
        const std::optional<std::size_t> found = csv.column(columnName(figure));
        if (!found) {
            return std::nullopt;
        }
        layout.values.push_back(*found);
    }
    return layout;
}

// Adds the row read to its policy's population; false, with a message, for a row without a
// number.
bool addRow(const GamesCsv& csv, const Layout& layout, const RowFilter& filter,
            std::vector<Population>& populations) {
    if (layout.profession && csv.field(*layout.profession) != filter.profession) {
        return true;
    }
    const std::string_view policy = csv.field(layout.policy);
    auto found = std::find_if(populations.begin(), populations.end(),
                              [&](const Population& p) { return p.policy == policy; });
    if (found == populations.end()) {
        populations.push_back({std::string(policy), {}, {}});
        populations.back().columns.resize(layout.values.size());
        found = populations.end() - 1;
    }
    const std::string line = ", line " + std::to_string(csv.line()) + ": ";
    const std::optional<std::uint64_t> game = wholeNumber<std::uint64_t>(csv.field(layout.game));
    if (!game) {
        return csv.fail(line + "no game");
    }
    found->games.push_back(*game);
    for (std::size_t c = 0; c < layout.values.size(); ++c) {
        const std::optional<std::int32_t> value =
            wholeNumber<std::int32_t>(csv.field(layout.values[c]));
        if (!value) {
            return csv.fail(line + "no number in column " + std::to_string(layout.values[c] + 1));
        }
        found->columns[c].push_back(*value);
    }
    return true;
}

// Each policy's games, in the order the file first names them; a difference column holds the
// value less the first policy's on the same game.
std::optional<std::vector<Population>> readPopulations(const std::string& path,
                                                       const std::vector<Figure>& figures,
                                                       const RowFilter& filter) {
    GamesCsv csv(kProgram, path);
    if (!csv.open()) {
        return std::nullopt;
    }
    const std::optional<Layout> layout = layoutOf(csv, figures, filter);
    if (!layout) {
        return std::nullopt;
    }
    std::vector<Population> populations;
    while (csv.next()) {
        if (!addRow(csv, *layout, filter, populations)) {
            return std::nullopt;
        }
    }
    if (populations.empty() || populations.front().games.size() < 2) {
        csv.fail(" holds fewer than 2 games of that choice");
        return std::nullopt;
    }
    const Population& first = populations.front();
    for (Population& population : populations) {
        if (population.games != first.games) {
            csv.fail(": policy " + population.policy + " played other games than " + first.policy);
            return std::nullopt;
        }
    }
    for (std::size_t c = 0; c < figures.size(); ++c) {
        if (figures[c].kind == FigureKind::difference) {
            for (auto p = populations.rbegin(); p != populations.rend(); ++p) {
                for (std::size_t i = 0; i < p->games.size(); ++i) {
                    p->columns[c][i] -= first.columns[c][i];
                }
            }
        }
    }
    return populations;
}

// The share of intervals that held; nothing where none was given.
std::optional<double> heldShare(const Coverage& coverage) {
    return coverage.given == 0 ? std::nullopt : std::optional(coverage.share(coverage.held));
}

// The population's nearest-rank quantile: the true figure the intervals aim at.
std::int32_t nearestRank(std::vector<std::int32_t> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

// The intervals measured: the normal one, Hall's, and the median's and 90th percentile's.
enum Column : std::uint8_t { kNormal, kHall, kMedian, kNinetieth, kColumnCount };
using Tallies = std::array<Coverage, kColumnCount>;

// The true figures of a population.
struct Truth {
    double mean = 0;
    std::int32_t median = 0;
    std::int32_t ninetieth = 0;
};

// runs draws of size games; a difference (negative values, kept as moments only) gets the
// normal interval alone.
Tallies measureSize(const std::vector<std::int32_t>& population, const Truth& truth,
                    bool difference, std::uint64_t size, std::uint64_t runs, std::uint64_t key) {
    Tallies tallies;
    for (std::uint64_t run = 0; run < runs; ++run) {
        Draws draws((key * 1'000'003 + size) * 1'000'033 + run);
        ValueHistogram values;
        Moments moments;
        for (std::uint64_t i = 0; i < size; ++i) {
            const std::int32_t value = population[draws.below(population.size())];
            moments.add(value);
            if (!difference) {
                values.add(value);
            }
        }
        const double half = moments.halfWidth95();
        tallies[kNormal].count(moments.mean() - half, moments.mean() + half, truth.mean);
        if (difference) {
            continue;
        }
        if (const std::optional<Interval> hall = skewCorrectedMeanInterval95(values)) {
            tallies[kHall].count(hall->low, hall->high, truth.mean);
        }
        for (const Column q : {kMedian, kNinetieth}) {
            const bool median = q == kMedian;
            if (const auto found = quantileInterval95(values, median ? 0.5 : 0.9)) {
                tallies[q].count(found->low, found->high, median ? truth.median : truth.ninetieth);
            }
        }
    }
    return tallies;
}

// A figure's lowest coverage over the policies of the normal interval and Hall's, at each size.
using FigureLowest = std::array<std::array<std::optional<double>, kSizes.size()>, 2>;
using Lowest = std::vector<FigureLowest>;

void measure(const Figure& figure, const std::vector<std::int32_t>& population, std::uint64_t runs,
             std::uint64_t key, FigureLowest& lowest) {
    long double total = 0;
    for (const std::int32_t value : population) {
        total += value;
    }
    const Truth truth{static_cast<double>(total / static_cast<long double>(population.size())),
                      nearestRank(population, 0.5), nearestRank(population, 0.9)};
    std::printf("\n  %s: mean %.2f, median %d, 90th %d\n", std::string(figure.json).c_str(),
                truth.mean, truth.median, truth.ninetieth);
    std::printf("  %7s  %-15s  %-15s  %-15s  %-15s\n", "games", "normal", "Hall", "median", "90th");
    const bool difference = figure.kind == FigureKind::difference;
    for (std::size_t s = 0; s < kSizes.size(); ++s) {
        const Tallies tallies = measureSize(population, truth, difference, kSizes[s], runs, key);
        std::printf("  %7llu  %-15s  %-15s  %-15s  %-15s\n",
                    static_cast<unsigned long long>(kSizes[s]),
                    coverageCell(tallies[kNormal], false, kNoCell).c_str(),
                    coverageCell(tallies[kHall], false, kNoCell).c_str(),
                    coverageCell(tallies[kMedian], false, kNoCell).c_str(),
                    coverageCell(tallies[kNinetieth], false, kNoCell).c_str());
        for (const Column c : {kNormal, kHall}) {
            const std::optional<double> coverage = heldShare(tallies[c]);
            auto& kept = lowest[c == kNormal ? 0 : 1][s];
            if (coverage && (!kept || *coverage < *kept)) {
                kept = coverage;
            }
        }
    }
}

std::string coverageText(const std::optional<double>& coverage) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", coverage.value_or(0));
    return coverage ? text : "-";
}

// The figures' lowest coverage over the policies, by the interval the outputs give: Hall's for
// a measure kept in a histogram, the normal one for a figure kept as moments (the counts per
// game, the differences, and a --by row's turns and deepest level).
void printLowest(const std::vector<Figure>& figures, const Lowest& lowest, std::size_t policies) {
    std::printf(
        "\nLowest coverage over the %zu policies; from: the games from which the "
        "outputs give the interval\n%-18s %-7s %6s",
        policies, "figure", "kind", "from");
    for (const std::uint64_t size : kSizes) {
        std::printf(" %6llu", static_cast<unsigned long long>(size));
    }
    std::printf("\n");
    for (std::size_t f = 0; f < figures.size(); ++f) {
        for (const std::size_t c : {std::size_t{1}, std::size_t{0}}) {
            if (!lowest[f][c][0]) {
                continue;
            }
            std::printf("%-18s %-7s %6llu", std::string(figures[f].json).c_str(),
                        c == 0 ? "normal" : "Hall",
                        static_cast<unsigned long long>(figures[f].intervalGames));
            for (std::size_t s = 0; s < kSizes.size(); ++s) {
                std::printf(" %6s", coverageText(lowest[f][c][s]).c_str());
            }
            std::printf("\n");
        }
    }
}

// False when no policy is left to measure.
bool measureAll(const std::vector<Population>& populations, const std::vector<Figure>& figures,
                const RowFilter& filter, std::uint64_t runs) {
    Lowest lowest(figures.size());
    std::size_t measured = 0;
    for (std::size_t p = 0; p < populations.size(); ++p) {
        const Population& population = populations[p];
        if (!filter.policy.empty() && population.policy != filter.policy) {
            continue;
        }
        ++measured;
        std::printf("\npolicy %s: %zu games; coverage (share wholly below)\n",
                    population.policy.c_str(), population.games.size());
        for (std::size_t f = 0; f < figures.size(); ++f) {
            if (figures[f].kind == FigureKind::difference && p == 0) {
                continue;  // the first policy less itself
            }
            measure(figures[f], population.columns[f], runs, p * figures.size() + f, lowest[f]);
        }
    }
    if (measured == 0) {
        kProgram.fail("no games of policy " + filter.policy);
        return false;
    }
    printLowest(figures, lowest, measured);
    return true;
}

// clang-format off
constexpr std::array<option, 4> kOptions{{
    {"policy",     required_argument, nullptr, 'p'},
    {"profession", required_argument, nullptr, 'f'},
    {"help",       no_argument,       nullptr, 'h'},
    {nullptr,      0,                 nullptr, 0},
}};
// clang-format on

int measureCoverage(int argc, char** argv) {
    const ResearchCommand command{
        kProgram,
        "Usage: quorb-sim-coverage [--policy NAME] [--profession NAME] GAMES.csv [RUNS]\n",
        kOptions.data()};
    RowFilter filter;
    const auto games = readGamesCommandLine(
        command, argc, argv,
        [&](int code, const std::string& value) {
            (code == 'p' ? filter.policy : filter.profession) = value;
            return std::optional<std::string>();
        },
        kDefaultRuns);
    if (const int* status = std::get_if<int>(&games)) {
        return *status;
    }
    const auto& [path, runs] = std::get<GamesArguments>(games);
    const std::vector<Figure> figures = measuredFigures();
    const auto populations = readPopulations(path, figures, filter);
    if (!populations) {
        return kFailed;
    }
    std::printf("%llu runs of each size, drawn with replacement from %s%s%s\n",
                static_cast<unsigned long long>(runs), path.c_str(),
                filter.profession.empty() ? "" : ", profession ", filter.profession.c_str());
    return measureAll(*populations, figures, filter, runs) ? kSucceeded : kFailed;
}

}  // namespace
}  // namespace quorb

int main(int argc, char** argv) {
    return quorb::kProgram.run(
        [&] { return quorb::kProgram.finish(quorb::measureCoverage(argc, argv)); });
}
