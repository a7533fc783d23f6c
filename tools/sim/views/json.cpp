#include "sim/views/json.h"

#include <optional>
#include <variant>

#include "cli/json_string.h"
#include "sim/views/json_pairs.h"
#include "sim/views/number_text.h"
#include "storage/version.h"

namespace quorb {

namespace {
using number_text::bracketed;
using number_text::real;
using number_text::whole;

// The half width is null below the figure's intervalGames, where the interval would not hold.
std::string meanOf(const MeanView& mean) {
    return "{\"mean\": " + real(mean.mean) + ", \"normal_half_width_95\": " +
           (mean.normalHalfWidth95 ? real(*mean.normalHalfWidth95) : "null") + "}";
}

// [low, high] of the values of ranks, or null where no interval holds.
std::string pair(const std::optional<ValueInterval>& interval) {
    return interval ? bracketed(whole(interval->low), whole(interval->high)) : "null";
}

// A policy's histograms come whole; a --by row's give only their mean and median.
std::string histogramOf(const MeasureView& values) {
    std::string text = "{\"mean\": " + real(values.mean) +
                       ", \"interval_95\": " + number_text::interval(values.meanInterval95) +
                       ", \"median\": " + whole(values.median) +
                       ", \"median_interval_95\": " + pair(values.medianInterval95);
    if (!values.spread) {
        return text + "}";
    }
    const SpreadView& spread = *values.spread;
    text += ", \"p90\": " + whole(spread.p90) +
            ", \"p90_interval_95\": " + pair(spread.p90Interval95) +
            ", \"max\": " + whole(spread.maximum) + ", \"histogram\": [";
    bool first = true;
    for (const auto& bucket : spread.histogram) {
        text += (first ? "[" : ", [") + whole(bucket.lowest) + ", " + whole(bucket.highest) + ", " +
                whole(bucket.count) + "]";
        first = false;
    }
    return text + "]}";
}

std::string endingsOf(const EndingsView& endings) {
    std::string text = "{";
    for (const Ending ending : kEndings) {
        const ShareView& share = endings[ending];
        text += std::string(ending == kEndings.front() ? "" : ", ") +
                jsonString(endingName(ending)) + ": {\"games\": " + whole(share.count) +
                ", \"percent\": " + real(share.percent) + ", \"interval_95\": [" + real(share.low) +
                ", " + real(share.high) + "]}";
    }
    return text + "}";
}

// How a tally's figures are written: in full in a policy's object, in short in a --by row;
// differences name the policy they are taken against.
struct Shown {
    bool full = true;
    std::string_view against;
};

std::string figureOf(const EndingsView& endings, FigureKind /*kind*/, const Shown& /*shown*/) {
    return endingsOf(endings);
}
std::string figureOf(const MeasureView& values, FigureKind /*kind*/, const Shown& /*shown*/) {
    return histogramOf(values);
}
std::string figureOf(const MeanView& mean, FigureKind kind, const Shown& shown) {
    if (kind == FigureKind::perGame && !shown.full) {
        return real(mean.mean);
    }
    const std::string against =
        kind == FigureKind::difference ? "\"against\": " + jsonString(shown.against) + ", " : "";
    return "{" + against + meanOf(mean).substr(1);
}

// The members for a tally's figures of one kind, or of every kind, each after a separator.
std::string membersOf(const TallyView& tally, std::optional<FigureKind> kind,
                      std::string_view separator, const Shown& shown) {
    std::string text;
    for (const FigureView& figure : tally.figures) {
        if (!kind || figure.figure.kind == *kind) {
            text +=
                std::string(separator) + jsonString(figure.figure.json) + ": " +
                std::visit(
                    [&](const auto& value) { return figureOf(value, figure.figure.kind, shown); },
                    figure.value);
        }
    }
    return text;
}

std::string optional(char letter) {
    return letter == '\0' ? std::string("null") : jsonString(std::string(1, letter));
}

// Welch's F of the rows' tithes, which the report no longer gives: its level fails on tails
// as heavy as quorb's. Its figures are null below 2 rows tested.
std::string welchOf(const Heterogeneity& test) {
    const bool tested = test.groups >= 2;
    return "{\"rows_tested\": " + whole(test.groups) +
           ", \"rows_left_out\": " + whole(test.skipped) + ", \"f\": " + real(test.f) +
           ", \"df1\": " + (tested ? real(test.df1) : "null") + ", \"df2\": " + real(test.df2) +
           ", \"p\": " + real(test.p) + "}";
}

// The test of whether the rows differ in mean tithe, as the report gives it; p and its error
// are null when it is not made.
std::string byTestOf(const ByTableView& table) {
    const PermutationTest& test = table.test;
    return "{\"figure\": \"tithe\", \"test\": \"permutation\", \"rows_tested\": " +
           whole(test.groups) + ", \"games_tested\": " + whole(test.values) +
           ", \"too_many_games\": " + (test.tooMany ? "true" : "false") +
           ", \"permutations\": " + whole(test.permutations) +
           ", \"at_least_as_large\": " + whole(test.atLeast) + ", \"p\": " + real(test.p) +
           ", \"monte_carlo_error\": " + real(test.monteCarloError) +
           ", \"adjustment\": \"none\", \"welch\": " + welchOf(table.welch) + "}";
}

std::string byRowsOf(const std::vector<ByRowView>& rows) {
    std::string text = "[";
    bool first = true;
    for (const ByRowView& row : rows) {
        text += first ? "\n      {" : ",\n      {";
        first = false;
        if (!row.profession.empty()) {
            text += "\"profession\": " + jsonString(row.profession) + ", ";
        }
        if (!row.gender.empty()) {
            text += "\"gender\": " + jsonString(row.gender) + ", ";
        }
        if (!row.alignment.empty()) {
            text += "\"alignment\": " + jsonString(row.alignment) + ", ";
        }
        text += "\"games\": " + whole(row.figures.games) +
                membersOf(row.figures, std::nullopt, ", ", Shown{false, {}}) + "}";
    }
    return text + (first ? "]" : "\n    ]");
}

// The endings and the per-game means lead, then the differences from the first policy (which
// has none to show), the --by tables, and the measures' histograms.
std::string policyOf(const PolicyView& policy, bool first, std::string_view against) {
    const Shown shown{true, against};
    const auto members = [&](FigureKind kind, std::string_view separator) {
        return membersOf(policy.figures, kind, separator, shown);
    };
    std::string text = "  {\"policy\": " + jsonString(policy.name) +
                       ", \"games\": " + whole(policy.figures.games) +
                       members(FigureKind::endings, ",\n    ") + ",\n    \"per_game\": {" +
                       members(FigureKind::perGame, ", ").substr(2) + "}";
    if (!first) {
        text += members(FigureKind::difference, ",\n    ");
    }
    for (const ByTableView& table : policy.tables) {
        text += ",\n    " + jsonString(table.member) + ": " + byRowsOf(table.rows);
        text += ",\n    " + jsonString(std::string(table.member) + "_heterogeneity") + ": " +
                byTestOf(table);
    }
    return text + members(FigureKind::measure, ",\n    ") + "}";
}

}  // namespace

std::string formatJson(const RunView& view) {
    const RunDescription& run = view.run;
    std::string text =
        "{\n  \"program\": \"quorb-sim\", \"version\": " + jsonString(programVersion()) + ",\n";
    text += "  \"profession\": " + optional(run.settings.role) +
            ", \"alignment\": " + optional(run.settings.alignment) +
            ", \"debug\": " + (run.settings.debug ? "true" : "false") + ",\n";
    text += "  \"seeds\": [";
    for (std::size_t i = 0; i < run.seeds.size(); ++i) {
        text += std::string(i == 0 ? "" : ", ") + "{\"first\": " + whole(run.seeds[i].first) +
                ", \"games\": " + whole(run.seeds[i].games) + "}";
    }
    text += "],\n  \"games\": " + whole(view.games) + ",\n  \"policies\": [";
    for (std::size_t i = 0; i < view.policies.size(); ++i) {
        text += std::string(i == 0 ? "\n" : ",\n") +
                policyOf(view.policies[i], i == 0, view.policies.front().name);
    }
    return text + "\n  ]" + pairsJson(view) + "\n}\n";
}

std::string formatJson(const RunDescription& run, const RunTallies& tallies) {
    return formatJson(viewOf(run, tallies));
}

}  // namespace quorb
