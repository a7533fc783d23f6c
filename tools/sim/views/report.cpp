#include "sim/views/report.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sim/tally/text_format.h"
#include "sim/views/report_pairs.h"
#include "sim/views/report_text.h"
#include "sim/views/run_view.h"

namespace quorb {

namespace {
constexpr std::uint64_t kBarWidth = 50;
constexpr int kColumnLabel = 18;  // with columns of 12, five policies fit in 78 columns

// The report shows per-game figures by their means and a policy's measures by their spread,
// so the view of each per-game figure is a MeanView and of each such measure a MeasureView.
static_assert(allHeldIn<Moments>(kPolicyFields, FigureKind::perGame) &&
              allHeldIn<Moments>(kCellFields, FigureKind::perGame) &&
              allHeldIn<ValueHistogram>(kPolicyFields, FigureKind::measure));

// Two decimals, or one where that would not leave a blank before a column of 12.
std::string percentInterval(const ShareView& share) {
    const std::string text = format("%.2f-%.2f", share.low, share.high);
    return text.size() < 12 ? text : format("%.1f-%.1f", share.low, share.high);
}

// The ends of a mean's interval, or "-" with too few games for one that holds.
std::string meanLow(const MeasureView& measure) {
    const auto& interval = measure.meanInterval95;
    return interval ? format("%.2f", interval->low) : std::string("-");
}
std::string meanHigh(const MeasureView& measure) {
    const auto& interval = measure.meanInterval95;
    return interval ? format("%.2f", interval->high) : std::string("-");
}
// The ends of a quantile's interval, or "-".
std::string valueLow(const std::optional<ValueInterval>& interval) {
    return interval ? format("%d", interval->low) : std::string("-");
}
std::string valueHigh(const std::optional<ValueInterval>& interval) {
    return interval ? format("%d", interval->high) : std::string("-");
}

std::string wrapped(const std::vector<std::string>& phrases);

// The games each measure's mean needs for its interval, the measures that need the same
// number together: "a mean needs 500 games for score or tithe,", "30 for turns or deepest
// level,".
std::vector<std::string> meanNeeds() {
    std::vector<std::pair<std::uint64_t, std::string>> needs;
    forEachField(kPolicyFields, [&](const auto& field) {
        const Figure& figure = field.figure;
        if (figure.kind != FigureKind::measure) {
            return;
        }
        std::string name(figure.label);
        name.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(name.front())));
        const auto same = std::find_if(needs.begin(), needs.end(), [&](const auto& need) {
            return need.first == figure.intervalGames;
        });
        if (same == needs.end()) {
            needs.emplace_back(figure.intervalGames, name);
        } else {
            same->second += " or " + name;
        }
    });
    std::vector<std::string> phrases;
    phrases.reserve(needs.size());
    for (const auto& [games, names] : needs) {
        phrases.push_back(format(phrases.empty() ? "a mean needs %llu games for " : "%llu for ",
                                 static_cast<unsigned long long>(games)) +
                          names + ",");
    }
    return phrases;
}

// Said under every table with a "-" for an interval that would not hold.
std::string intervalNote() {
    std::vector<std::string> phrases{"  (95% intervals; \"-\": too few games for one that holds:"};
    for (const std::string& need : meanNeeds()) {
        phrases.push_back(need);
    }
    phrases.back().back() = ';';
    for (const char* words : {"a median 6", "and a 90th percentile 36)"}) {
        phrases.emplace_back(words);
    }
    return wrapped(phrases);
}

std::string chosen(char letter) {
    return letter == '\0' ? std::string("picked per game") : std::string(1, letter);
}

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

std::string header(const RunView& view) {
    const RunDescription& run = view.run;
    const auto games = static_cast<unsigned long long>(view.games);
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
    if (run.shard) {
        text += "  shard " + run.shard->name() + " of " + run.shard->wholeText() + "\n";
    }
    text += "  profession " + chosen(run.settings.role) + ", alignment " +
            chosen(run.settings.alignment) + ", debug " + (run.settings.debug ? "on" : "off") +
            "\n";
    return text;
}

// Calls show(figure, value) for each figure of a tally of one kind, held as a View, in the
// order of its field list.
template <typename View, typename Show>
void forEachShown(const TallyView& tally, FigureKind kind, Show show) {
    for (const FigureView& figure : tally.figures) {
        if (figure.figure.kind == kind) {
            show(figure.figure, std::get<View>(figure.value));
        }
    }
}

// A policy's measure: its mean, median, 90th percentile and maximum, then the two ends of each
// one's interval.
std::string summaryRows(std::string_view name, const MeasureView& values,
                        const SpreadView& spread) {
    return format("%-15s %12.2f %12d %12d %12d\n", std::string(name).c_str(), values.mean,
                  values.median, spread.p90, spread.maximum) +
           format("  95%% from      %12s %12s %12s\n", meanLow(values).c_str(),
                  valueLow(values.medianInterval95).c_str(),
                  valueLow(spread.p90Interval95).c_str()) +
           format("  95%% to        %12s %12s %12s\n", meanHigh(values).c_str(),
                  valueHigh(values.medianInterval95).c_str(),
                  valueHigh(spread.p90Interval95).c_str());
}

std::string deepestHistogram(const PolicyView& policy) {
    std::string text = "\nDeepest level reached\n";
    const auto& bands = policy.deepestBands;
    const std::uint64_t largest =
        std::max<std::uint64_t>(1, *std::max_element(bands.begin(), bands.end()));
    for (std::size_t band = 0; band < bands.size(); ++band) {
        const int first = static_cast<int>(band) * kLevelBand + 1;
        std::uint64_t bar = (bands[band] * kBarWidth + largest / 2) / largest;
        if (bands[band] > 0 && bar == 0) {
            bar = 1;  // a level band that was reached never shows as empty
        }
        text += format("  %2d-%-2d %-50s %llu\n", first, first + kLevelBand - 1,
                       std::string(bar, '#').c_str(), static_cast<unsigned long long>(bands[band]));
    }
    return text;
}

std::string singleReport(const PolicyView& policy) {
    const EndingsView& endings = policy.figures.endings();
    std::string text =
        format("%-15s %10s %10s %13s\n", "Ending", "games", "percent", "95% interval");
    for (const EndingLabels& labels : kEndingLabels) {
        const ShareView& share = endings[labels.ending];
        text += format("  %-14s%10llu %9.2f%% %12s%%\n", labels.row,
                       static_cast<unsigned long long>(share.count), share.percent,
                       percentInterval(share).c_str());
    }

    text += format("\n%-15s %12s %12s %12s %12s\n", "", "mean", "median", "90th", "max");
    forEachShown<MeasureView>(policy.figures, FigureKind::measure,
                              [&](const Figure& figure, const MeasureView& values) {
                                  if (values.spread) {
                                      text += summaryRows(figure.label, values, *values.spread);
                                  }
                              });
    text += intervalNote();

    std::string perGame;
    forEachShown<MeanView>(
        policy.figures, FigureKind::perGame, [&](const Figure& figure, const MeanView& value) {
            perGame += format("%s%.2f %.*s", perGame.empty() ? "" : ", ", value.mean,
                              static_cast<int>(figure.label.size()), figure.label.data());
        });
    return text + "\nPer game: " + perGame + "\n" + deepestHistogram(policy);
}

// One row of the policy columns: a label and a cell per policy.
template <typename Cell>
std::string columnRow(const char* label, const RunView& view, Cell cell) {
    std::string row = format("%-*s", kColumnLabel, label);
    for (std::size_t i = 0; i < view.policies.size(); ++i) {
        row += format("%12s", cell(view.policies[i].figures, i).c_str());
    }
    return row + "\n";
}

// The columns of each ending's share, and of the measures' means and the score's median.
std::string endingAndMeasureColumns(const RunView& view) {
    std::string text;
    for (const EndingLabels& labels : kEndingLabels) {
        const Ending e = labels.ending;
        text += columnRow(labels.column, view, [e](const TallyView& t, std::size_t) {
            return format("%.2f", t.endings()[e].percent);
        });
        text += columnRow("  95% interval", view, [e](const TallyView& t, std::size_t) {
            return percentInterval(t.endings()[e]);
        });
    }
    const auto meanRows = [&](const char* label, const Figure& figure) {
        text += columnRow(label, view, [&](const TallyView& t, std::size_t) {
            return format("%.2f", t.measure(figure).mean);
        });
        text += columnRow("  95% from", view, [&](const TallyView& t, std::size_t) {
            return meanLow(t.measure(figure));
        });
        text += columnRow("  95% to", view, [&](const TallyView& t, std::size_t) {
            return meanHigh(t.measure(figure));
        });
    };
    meanRows("Score mean", figures::score);
    text += columnRow("Score median", view, [](const TallyView& t, std::size_t) {
        return format("%d", t.measure(figures::score).median);
    });
    text += columnRow("  95% from", view, [](const TallyView& t, std::size_t) {
        return valueLow(t.measure(figures::score).medianInterval95);
    });
    text += columnRow("  95% to", view, [](const TallyView& t, std::size_t) {
        return valueHigh(t.measure(figures::score).medianInterval95);
    });
    meanRows("Tithe mean", figures::tithe);
    meanRows("Deepest level", figures::deepest);
    meanRows("Turns", figures::turns);
    return text;
}

std::string columnsReport(const RunView& view) {
    std::string text = format("%-*s", kColumnLabel, "");
    for (const PolicyView& policy : view.policies) {
        text += format("%12s", policy.name.c_str());
    }
    text += '\n';
    text += endingAndMeasureColumns(view);

    text += "Per game\n";
    forEachShown<MeanView>(view.policies.front().figures, FigureKind::perGame,
                           [&](const Figure& figure, const MeanView&) {
                               const std::string label = "  " + std::string(figure.label);
                               text += columnRow(label.c_str(), view,
                                                 [&](const TallyView& t, std::size_t) {
                                                     return format("%.2f", t.mean(figure).mean);
                                                 });
                           });

    text += "\nTithe against " + view.policies.front().name + ", paired by seed\n";
    text += columnRow("  mean difference", view, [](const TallyView& t, std::size_t i) {
        return i == 0 ? std::string("-") : format("%.2f", t.mean(figures::titheDifference).mean);
    });
    // The pairs' skew-corrected interval, where it holds: not kept by the policy's own tally.
    const auto pairInterval = [&](std::size_t i) -> std::optional<Interval> {
        for (const PairView& pair : view.pairs.pairs) {
            if (view.pairs.known && pair.first == 0 && pair.second == i) {
                return pair.tithe.interval95;
            }
        }
        return std::nullopt;
    };
    text += columnRow("  95% from", view, [&](const TallyView&, std::size_t i) {
        const std::optional<Interval> interval = pairInterval(i);
        return interval ? format("%.2f", interval->low) : std::string("-");
    });
    text += columnRow("  95% to", view, [&](const TallyView&, std::size_t i) {
        const std::optional<Interval> interval = pairInterval(i);
        return interval ? format("%.2f", interval->high) : std::string("-");
    });
    return text + intervalNote() +
           format(
               "  (\"-\" under %s in the last rows: the policy they are measured against;\n"
               "  elsewhere in them, too few seeds for an interval: a difference needs %llu)\n",
               view.policies.front().name.c_str(),
               static_cast<unsigned long long>(kPairedIntervalSeeds)) +
           formatPairs(view);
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
// more is no evidence of a difference, not evidence of none. Its p is an estimate from
// random permutations, so the line gives their number and its standard error.
std::string byTestLine(const ByTableView& table) {
    const PermutationTest& test = table.test;
    std::vector<std::string> phrases{"Do the rows differ in mean tithe?"};
    if (test.groups < 2) {
        phrases.emplace_back("Too few rows to test.");
    } else if (test.tooMany) {
        phrases.push_back(format("Too many games to test: more than %llu.",
                                 static_cast<unsigned long long>(kMostPermuted)));
    } else {
        phrases.push_back("p " + pText(test.p, PDigits::sentence));
        phrases.push_back(format("from %llu random permutations",
                                 static_cast<unsigned long long>(test.permutations)));
        phrases.emplace_back("of the games among the rows");
        phrases.push_back(format("(Monte Carlo error %.2g),", test.monteCarloError));
        phrases.emplace_back("not adjusted for the run's other tests:");
        phrases.emplace_back(table.rowsDiffer ? "not all the rows have the same mean,"
                                              : "no difference shown,");
        phrases.emplace_back(table.rowsDiffer ? "significant at 5%." : "not significant at 5%.");
    }
    std::string text = "\n";
    text += wrapped(phrases);
    return text;
}

// The table's endings, then each per-game figure in a column one wider than its name.
std::string byCountsRows(const ByTableView& table, int width) {
    std::string text = format("%-*s%8s", width, "", "games");
    for (const EndingLabels& labels : kEndingLabels) {
        text += format("%*s", labels.byWidth, labels.byColumn);
    }
    forEachHeld<Moments>(kCellFields, FigureKind::perGame, [&](const auto& field) {
        const std::string label(field.figure.label);
        text += format("%*s", static_cast<int>(label.size()) + 1, label.c_str());
    });
    text += "\n";
    for (const ByRowView& row : table.rows) {
        const TallyView& t = row.figures;
        text +=
            format("%-*s%8llu", width, row.label.c_str(), static_cast<unsigned long long>(t.games));
        for (const EndingLabels& labels : kEndingLabels) {
            text += format("%*.2f", labels.byWidth, t.endings()[labels.ending].percent);
        }
        forEachShown<MeanView>(
            t, FigureKind::perGame, [&](const Figure& figure, const MeanView& value) {
                text += format("%*.2f", static_cast<int>(figure.label.size()) + 1, value.mean);
            });
        text += "\n";
    }
    return text;
}

std::string byTable(const ByTableView& table, const std::string& policy) {
    int width = 10;
    for (const ByRowView& row : table.rows) {
        width = std::max(width, static_cast<int>(row.label.size()) + 1);
    }
    std::string text =
        format("\nBy %s, answers %s\n", std::string(table.heading).c_str(), policy.c_str()) +
        byCountsRows(table, width);
    text += format("\n%-*s%11s%9s%11s%12s%12s\n", width, "", "mean score", "median", "mean tithe",
                   "95% from", "95% to");
    for (const ByRowView& row : table.rows) {
        const MeasureView& score = row.figures.measure(figures::score);
        const MeasureView& tithe = row.figures.measure(figures::tithe);
        text += format("%-*s%11.2f%9d%11.2f%12s%12s\n", width, row.label.c_str(), score.mean,
                       score.median, tithe.mean, meanLow(tithe).c_str(), meanHigh(tithe).c_str());
    }
    text += format("\n%-*s%8s%8s\n", width, "", "deepest", "turns");
    for (const ByRowView& row : table.rows) {
        text +=
            format("%-*s%8.2f%8.2f\n", width, row.label.c_str(),
                   row.figures.mean(figures::deepest).mean, row.figures.mean(figures::turns).mean);
    }
    return text + intervalNote() + byTestLine(table);
}
}  // namespace

std::string formatReport(const RunView& view) {
    std::string text = header(view) + "\n";
    text += view.policies.size() == 1 ? singleReport(view.policies.front()) : columnsReport(view);
    for (const PolicyView& policy : view.policies) {
        for (const ByTableView& table : policy.tables) {
            text += byTable(table, policy.name);
        }
    }
    return text;
}

std::string formatReport(const RunDescription& run, const RunTallies& tallies) {
    return formatReport(viewOf(run, tallies));
}

}  // namespace quorb
