#include "sim/views/report.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sim/stats/intervals.h"
#include "sim/tally/text_format.h"
#include "sim/views/by_rows.h"
#include "sim/views/report_pairs.h"

namespace quorb {

namespace {
constexpr int kBinWidth = 5;
constexpr std::uint64_t kBarWidth = 50;
constexpr int kColumnLabel = 18;  // with columns of 12, five policies fit in 78 columns

// Each ending's words in the report: its row in one policy's report, its row in the policy
// columns, and its column in the --by tables, which is this wide.
struct EndingLabels {
    Ending ending;
    const char* row;
    const char* column;
    const char* byColumn;
    int byWidth;
};
// clang-format off
constexpr std::array<EndingLabels, kEndings.size()> kEndingLabels = {{
    {Ending::offered, "offered Amulet", "Offered Amulet %", "Amulet%", 8},
    {Ending::died,    "died",           "Died %",           "died%",   7},
    {Ending::quit,    "quit",           "Quit %",           "quit%",   7},
}};
// clang-format on
static_assert(kEndingLabels[0].ending == kEndings[0] && kEndingLabels[1].ending == kEndings[1] &&
              kEndingLabels[2].ending == kEndings[2]);

// The report shows per-game figures by their means and a policy's measures by their spread.
static_assert(allHeldIn<Moments>(kPolicyFields, FigureKind::perGame) &&
              allHeldIn<Moments>(kCellFields, FigureKind::perGame) &&
              allHeldIn<ValueHistogram>(kPolicyFields, FigureKind::measure));

double percentOf(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// Two decimals, or one where that would not leave a blank before a column of 12.
std::string percentInterval(std::uint64_t part, std::uint64_t whole) {
    const Interval interval = proportionInterval95(part, whole);
    const std::string text = format("%.2f-%.2f", 100 * interval.low, 100 * interval.high);
    return text.size() < 12 ? text : format("%.1f-%.1f", 100 * interval.low, 100 * interval.high);
}

// "-" where there is no interval (fewer than two games).
std::string halfWidth(const Moments& moments) {
    const double half = moments.halfWidth95();
    return std::isnan(half) ? std::string("-") : format("%.2f", half);
}

// The ends of a mean's interval, or "-" with too few games for one that holds.
std::string meanLow(const ValueHistogram& values) {
    const auto interval = meanInterval95(values);
    return interval ? format("%.2f", interval->low) : std::string("-");
}
std::string meanHigh(const ValueHistogram& values) {
    const auto interval = meanInterval95(values);
    return interval ? format("%.2f", interval->high) : std::string("-");
}
// The ends of a quantile's interval, or "-".
std::string quantileLow(const ValueHistogram& values, double fraction) {
    const auto interval = quantileInterval95(values, fraction);
    return interval ? format("%d", interval->low) : std::string("-");
}
std::string quantileHigh(const ValueHistogram& values, double fraction) {
    const auto interval = quantileInterval95(values, fraction);
    return interval ? format("%d", interval->high) : std::string("-");
}

// Said under every table with a "-" for an interval that would not hold.
std::string intervalNote() {
    return format(
        "  (95%% intervals; \"-\": too few games for one that holds: a mean needs %llu,\n"
        "  a median 6 and a 90th percentile 36)\n",
        static_cast<unsigned long long>(kMeanIntervalGames));
}

std::string chosen(char letter) {
    return letter == '\0' ? std::string("picked per game") : std::string(1, letter);
}

constexpr std::size_t kReportWidth = 80;
constexpr std::size_t kSeedLines = 4;  // a merge of many shards lists its first ranges only

// "  seeds 1-1000, 5001-6000", wrapped to the report's width; past kSeedLines lines, how many
// more ranges there are.
std::string seedLines(const std::vector<SeedRange>& seeds) {
    const std::string indent = "  seeds ";
    const std::string more = " and 4294967296 more ranges";  // the longest the last line takes
    std::string text;
    std::string line = indent;
    std::size_t lines = 1;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const bool last = i + 1 == seeds.size();
        const std::string item = seedRangesText({seeds[i]}) + (last ? "" : ",");
        const bool fresh = line.size() == indent.size();
        const std::size_t room = kReportWidth - (lines == kSeedLines && !last ? more.size() : 0);
        if (!fresh && line.size() + 1 + item.size() > room) {
            if (lines == kSeedLines) {
                line.pop_back();  // the comma before the words
                line += format(" and %zu more ranges", seeds.size() - i);
                break;
            }
            text += line + "\n";
            line = std::string(indent.size(), ' ');
            ++lines;
        }
        line += (line.size() == indent.size() ? "" : " ") + item;
    }
    return text + line + "\n";
}

std::string header(const RunDescription& run, const RunTallies& tallies) {
    const auto games = static_cast<unsigned long long>(tallies.games());
    const std::string answers = "answers " + policyNames(run.policies, ", ");
    const char* plural = games == 1 ? "" : "s";
    std::string first;
    std::string seeds;
    if (run.seeds.size() == 1 && run.seeds.front().games >= kSeedCount) {
        first = format("quorb-sim: %llu game%s from all %llu seeds", games, plural,
                       static_cast<unsigned long long>(kSeedCount));
    } else if (run.seeds.size() == 1) {
        first =
            format("quorb-sim: %llu game%s from seed %u", games, plural, run.seeds.front().first);
    } else {
        first =
            format("quorb-sim: %llu game%s from %zu seed ranges", games, plural, run.seeds.size());
        seeds = seedLines(run.seeds);
    }
    // Many policies take a line of their own, so that the line fits.
    std::string text = first.size() + 2 + answers.size() <= kReportWidth
                           ? first + ", " + answers + "\n"
                           : first + "\n  " + answers + "\n";
    text += seeds;
    text += "  profession " + chosen(run.settings.role) + ", alignment " +
            chosen(run.settings.alignment) + ", debug " + (run.settings.debug ? "on" : "off") +
            "\n";
    return text;
}

// A measure's mean, median, 90th percentile and maximum, then the two ends of each one's
// interval.
std::string summaryRows(std::string_view name, const ValueHistogram& values) {
    return format("%-15s %12.2f %12d %12d %12d\n", std::string(name).c_str(),
                  values.moments().mean(), values.percentile(0.5), values.percentile(0.9),
                  values.maximum()) +
           format("  95%% from      %12s %12s %12s\n", meanLow(values).c_str(),
                  quantileLow(values, 0.5).c_str(), quantileLow(values, 0.9).c_str()) +
           format("  95%% to        %12s %12s %12s\n", meanHigh(values).c_str(),
                  quantileHigh(values, 0.5).c_str(), quantileHigh(values, 0.9).c_str());
}

std::string deepestHistogram(const ValueHistogram& deepest) {
    std::string text = "\nDeepest level reached\n";
    std::array<std::uint64_t, kDeepestLevel / kBinWidth> bins{};
    for (std::size_t bin = 0; bin < bins.size(); ++bin) {
        const int first = static_cast<int>(bin) * kBinWidth + 1;
        bins[bin] = deepest.countBetween(first, first + kBinWidth - 1);
    }
    const std::uint64_t largest =
        std::max<std::uint64_t>(1, *std::max_element(bins.begin(), bins.end()));
    for (std::size_t bin = 0; bin < bins.size(); ++bin) {
        const int first = static_cast<int>(bin) * kBinWidth + 1;
        std::uint64_t bar = (bins[bin] * kBarWidth + largest / 2) / largest;
        if (bins[bin] > 0 && bar == 0) {
            bar = 1;  // a level band that was reached never shows as empty
        }
        text += format("  %2d-%-2d %-50s %llu\n", first, first + kBinWidth - 1,
                       std::string(bar, '#').c_str(), static_cast<unsigned long long>(bins[bin]));
    }
    return text;
}

std::string singleReport(const PolicyTally& tally) {
    const std::uint64_t games = tally.games();
    std::string text =
        format("%-15s %10s %10s %13s\n", "Ending", "games", "percent", "95% interval");
    for (const EndingLabels& labels : kEndingLabels) {
        const std::uint64_t count = tally.endings[labels.ending];
        text += format("  %-14s%10llu %9.2f%% %12s%%\n", labels.row,
                       static_cast<unsigned long long>(count), percentOf(count, games),
                       percentInterval(count, games).c_str());
    }

    text += format("\n%-15s %12s %12s %12s %12s\n", "", "mean", "median", "90th", "max");
    forEachHeld<ValueHistogram>(kPolicyFields, FigureKind::measure, [&](const auto& field) {
        text += summaryRows(field.figure.label, tally.*field.member);
    });
    text += intervalNote();

    std::string perGame;
    forEachHeld<Moments>(kPolicyFields, FigureKind::perGame, [&](const auto& field) {
        perGame += format("%s%.2f %.*s", perGame.empty() ? "" : ", ", (tally.*field.member).mean(),
                          static_cast<int>(field.figure.label.size()), field.figure.label.data());
    });
    return text + "\nPer game: " + perGame + "\n" + deepestHistogram(tally.deepest);
}

// One row of the policy columns: a label and a cell per policy.
template <typename Cell>
std::string columnRow(const char* label, const RunTallies& tallies, Cell cell) {
    std::string row = format("%-*s", kColumnLabel, label);
    for (std::size_t i = 0; i < tallies.policies.size(); ++i) {
        row += format("%12s", cell(tallies.policies[i], i).c_str());
    }
    return row + "\n";
}

std::string columnsReport(const RunDescription& run, const RunTallies& tallies) {
    std::string text = format("%-*s", kColumnLabel, "");
    for (const AnswerPolicy policy : run.policies) {
        text += format("%12s", std::string(policyName(policy)).c_str());
    }
    text += "\n";
    for (const EndingLabels& labels : kEndingLabels) {
        const Ending e = labels.ending;
        text += columnRow(labels.column, tallies, [e](const PolicyTally& t, std::size_t) {
            return format("%.2f", percentOf(t.endings[e], t.games()));
        });
        text += columnRow("  95% interval", tallies, [e](const PolicyTally& t, std::size_t) {
            return percentInterval(t.endings[e], t.games());
        });
    }
    const auto meanRows = [&](const char* label, auto values) {
        text += columnRow(label, tallies, [&](const PolicyTally& t, std::size_t) {
            return format("%.2f", values(t).moments().mean());
        });
        text += columnRow("  95% from", tallies,
                          [&](const PolicyTally& t, std::size_t) { return meanLow(values(t)); });
        text += columnRow("  95% to", tallies,
                          [&](const PolicyTally& t, std::size_t) { return meanHigh(values(t)); });
    };
    meanRows("Score mean", [](const PolicyTally& t) -> const ValueHistogram& { return t.scores; });
    text += columnRow("Score median", tallies, [](const PolicyTally& t, std::size_t) {
        return format("%d", t.scores.percentile(0.5));
    });
    text += columnRow("  95% from", tallies,
                      [](const PolicyTally& t, std::size_t) { return quantileLow(t.scores, 0.5); });
    text += columnRow("  95% to", tallies, [](const PolicyTally& t, std::size_t) {
        return quantileHigh(t.scores, 0.5);
    });
    meanRows("Tithe mean", [](const PolicyTally& t) -> const ValueHistogram& { return t.tithes; });
    meanRows("Deepest level",
             [](const PolicyTally& t) -> const ValueHistogram& { return t.deepest; });
    meanRows("Turns", [](const PolicyTally& t) -> const ValueHistogram& { return t.turns; });

    text += "Per game\n";
    forEachHeld<Moments>(kPolicyFields, FigureKind::perGame, [&](const auto& field) {
        const std::string label = "  " + std::string(field.figure.label);
        text += columnRow(label.c_str(), tallies, [&](const PolicyTally& t, std::size_t) {
            return format("%.2f", (t.*field.member).mean());
        });
    });

    text +=
        "\nTithe against " + std::string(policyName(run.policies.front())) + ", paired by seed\n";
    text += columnRow("  mean difference", tallies, [](const PolicyTally& t, std::size_t i) {
        return i == 0 ? std::string("-") : format("%.2f", t.titheDifference.mean());
    });
    text += columnRow("  +/- 95%", tallies, [](const PolicyTally& t, std::size_t i) {
        return i == 0 ? std::string("-") : halfWidth(t.titheDifference);
    });
    return text + intervalNote() + formatPairs(run, tallies);
}

// "p = 0.63", or a bound where printing more digits would claim precision it lacks.
std::string pText(double p) {
    return p < 0.0001 ? std::string("p < 0.0001") : format("p = %.2g", p);
}

// Phrases joined by blanks in lines narrower than the report's width, each phrase kept whole, so
// that a test of large figures still fits and reads.
std::string wrapped(const std::vector<std::string>& phrases) {
    std::string text;
    std::string line;
    for (const std::string& phrase : phrases) {
        if (!line.empty() && line.size() + 1 + phrase.size() >= kReportWidth) {
            text += line + "\n";
            line = "  " + phrase;
        } else {
            line += (line.empty() ? "" : " ") + phrase;
        }
    }
    return text + line + "\n";
}

// The test says whether the means are all alike, never which row is best; a p of 0.05 or
// more is no evidence of a difference, not evidence of none.
std::string heterogeneityLine(const std::vector<ByRow>& rows) {
    const Heterogeneity test = titheHeterogeneity(rows);
    std::vector<std::string> phrases{"Do the rows differ in mean tithe?"};
    if (test.groups < 2) {
        phrases.emplace_back("Too few rows to test.");
    } else {
        phrases.push_back(format("Welch's F = %.2f", test.f));
        phrases.push_back(format("on %.0f and %.0f df,", test.df1, test.df2));
        phrases.push_back(pText(test.p) + ":");
        phrases.emplace_back(test.p < 0.05 ? "not all the rows have the same mean"
                                           : "no difference shown");
        phrases.emplace_back("at the 5% level.");
    }
    if (test.skipped > 0) {
        phrases.push_back(format("Left out: %zu row%s of fewer than 2 games or no spread.",
                                 test.skipped, test.skipped == 1 ? "" : "s"));
    }
    return "\n" + wrapped(phrases);
}

std::string byTable(std::string_view heading, const std::vector<ByRow>& rows, AnswerPolicy name) {
    int width = 10;
    for (const ByRow& row : rows) {
        width = std::max(width, static_cast<int>(row.label.size()) + 1);
    }
    std::string text = format("\nBy %s, answers %s\n", std::string(heading).c_str(),
                              std::string(policyName(name)).c_str());
    // The endings, then each per-game figure in a column one wider than its name.
    text += format("%-*s%8s", width, "", "games");
    for (const EndingLabels& labels : kEndingLabels) {
        text += format("%*s", labels.byWidth, labels.byColumn);
    }
    forEachHeld<Moments>(kCellFields, FigureKind::perGame, [&](const auto& field) {
        const std::string label(field.figure.label);
        text += format("%*s", static_cast<int>(label.size()) + 1, label.c_str());
    });
    text += "\n";
    for (const ByRow& row : rows) {
        const CellTally& t = row.tally;
        text += format("%-*s%8llu", width, row.label.c_str(),
                       static_cast<unsigned long long>(t.games()));
        for (const EndingLabels& labels : kEndingLabels) {
            text += format("%*.2f", labels.byWidth, percentOf(t.endings[labels.ending], t.games()));
        }
        forEachHeld<Moments>(kCellFields, FigureKind::perGame, [&](const auto& field) {
            text += format("%*.2f", static_cast<int>(field.figure.label.size()) + 1,
                           (t.*field.member).mean());
        });
        text += "\n";
    }
    text += format("\n%-*s%11s%9s%11s%12s%12s\n", width, "", "mean score", "median", "mean tithe",
                   "95% from", "95% to");
    for (const ByRow& row : rows) {
        const CellTally& t = row.tally;
        text +=
            format("%-*s%11.2f%9d%11.2f%12s%12s\n", width, row.label.c_str(),
                   t.scores.moments().mean(), t.scores.percentile(0.5), t.tithes.moments().mean(),
                   meanLow(t.tithes).c_str(), meanHigh(t.tithes).c_str());
    }
    text += format("\n%-*s%8s%8s\n", width, "", "deepest", "turns");
    for (const ByRow& row : rows) {
        const CellTally& t = row.tally;
        text +=
            format("%-*s%8.2f%8.2f\n", width, row.label.c_str(), t.deepest.mean(), t.turns.mean());
    }
    return text + intervalNote() + heterogeneityLine(rows);
}
}  // namespace

std::string formatReport(const RunDescription& run, const RunTallies& tallies) {
    std::string text = header(run, tallies) + "\n";
    text += tallies.policies.size() == 1 ? singleReport(tallies.policies.front())
                                         : columnsReport(run, tallies);
    for (std::size_t i = 0; i < tallies.policies.size(); ++i) {
        if (run.byAny()) {
            text += byTable(run.by().heading, byRows(run, tallies.policies[i]), run.policies[i]);
        }
        if (run.byDevotee) {
            text += byTable("the chosen one's profession and gender",
                            devoteeRows(tallies.policies[i]), run.policies[i]);
        }
    }
    return text;
}

std::string formatTiming(const RunTallies& tallies, double seconds) {
    const double elapsed = std::max(seconds, 1e-9);
    std::uint64_t games = 0;
    long double turns = 0;
    for (const PolicyTally& policy : tallies.policies) {
        games += policy.games();
        turns += static_cast<long double>(policy.turns.moments().sum());
    }
    return format("\nTiming: %.2f s, %.0f games per second, %.0f turns per second\n", seconds,
                  static_cast<double>(games) / elapsed, static_cast<double>(turns) / elapsed);
}

}  // namespace quorb
