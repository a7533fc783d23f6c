#include "sim/views/json.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "sim/stats/intervals.h"
#include "sim/views/by_rows.h"
#include "sim/views/json_pairs.h"
#include "sim/views/json_text.h"
#include "sim/views/row_labels.h"
#include "storage/version.h"

namespace quorb {

namespace {
using json_text::quoted;
using json_text::real;
using json_text::whole;

std::string meanOf(const Moments& moments) {
    return "{\"mean\": " + real(moments.mean()) +
           ", \"half_width_95\": " + real(moments.halfWidth95()) + "}";
}

// [low, high], or null where no interval holds.
std::string pair(const std::optional<Interval>& interval) {
    return interval ? "[" + real(interval->low) + ", " + real(interval->high) + "]" : "null";
}
std::string pair(const std::optional<ValueInterval>& interval) {
    return interval
               ? "[" + std::to_string(interval->low) + ", " + std::to_string(interval->high) + "]"
               : "null";
}

// A policy's histograms come whole; a --by row's give only their mean and median.
std::string histogramOf(const ValueHistogram& values, bool full) {
    std::string text = "{\"mean\": " + real(values.moments().mean()) +
                       ", \"half_width_95\": " + real(values.moments().halfWidth95()) +
                       ", \"interval_95\": " + pair(meanInterval95(values)) +
                       ", \"median\": " + std::to_string(values.percentile(0.5)) +
                       ", \"median_interval_95\": " + pair(quantileInterval95(values, 0.5));
    if (!full) {
        return text + "}";
    }
    text += ", \"p90\": " + std::to_string(values.percentile(0.9)) +
            ", \"p90_interval_95\": " + pair(quantileInterval95(values, 0.9)) +
            ", \"max\": " + std::to_string(values.maximum()) + ", \"histogram\": [";
    bool first = true;
    for (const auto& bucket : values.filledBuckets()) {
        text += (first ? "[" : ", [") + std::to_string(bucket.lowest) + ", " +
                std::to_string(bucket.highest) + ", " + whole(bucket.count) + "]";
        first = false;
    }
    return text + "]}";
}

std::string endingsOf(const EndingCounts& endings) {
    const std::uint64_t games = endings.count();
    std::string text = "{";
    for (const Ending ending : kEndings) {
        const Interval interval = proportionInterval95(endings[ending], games);
        const double percent =
            games == 0 ? 0.0
                       : 100.0 * static_cast<double>(endings[ending]) / static_cast<double>(games);
        text += std::string(ending == kEndings.front() ? "" : ", ") + quoted(endingName(ending)) +
                ": {\"games\": " + whole(endings[ending]) + ", \"percent\": " + real(percent) +
                ", \"interval_95\": [" + real(100 * interval.low) + ", " +
                real(100 * interval.high) + "]}";
    }
    return text + "}";
}

// How a tally's figures are written: in full in a policy's object, in short in a --by row;
// differences name the policy they are taken against.
struct Shown {
    bool full = true;
    std::string_view against;
};

std::string figureOf(const EndingCounts& endings, FigureKind /*kind*/, const Shown& /*shown*/) {
    return endingsOf(endings);
}
std::string figureOf(const ValueHistogram& values, FigureKind /*kind*/, const Shown& shown) {
    return histogramOf(values, shown.full);
}
std::string figureOf(const Moments& moments, FigureKind kind, const Shown& shown) {
    if (kind == FigureKind::perGame && !shown.full) {
        return real(moments.mean());
    }
    const std::string against =
        kind == FigureKind::difference ? "\"against\": " + quoted(shown.against) + ", " : "";
    return "{" + against + meanOf(moments).substr(1);
}

// The members for a tally's figures of one kind, or of every kind, each after a separator.
template <typename Tally, typename Fields>
std::string membersOf(const Tally& tally, const Fields& fields, std::optional<FigureKind> kind,
                      std::string_view separator, const Shown& shown) {
    std::string text;
    forEachField(fields, [&](const auto& field) {
        if (!kind || field.figure.kind == *kind) {
            text += std::string(separator) + quoted(field.figure.json) + ": " +
                    figureOf(tally.*field.member, field.figure.kind, shown);
        }
    });
    return text;
}

std::string optional(char letter) {
    return letter == '\0' ? std::string("null") : quoted(std::string(1, letter));
}

// The test of whether the rows differ in mean tithe; its figures are null below 2 rows tested.
std::string heterogeneityOf(const std::vector<ByRow>& rows) {
    const Heterogeneity test = titheHeterogeneity(rows);
    const bool tested = test.groups >= 2;
    return "{\"figure\": \"tithe\", \"rows_tested\": " + whole(test.groups) +
           ", \"rows_left_out\": " + whole(test.skipped) + ", \"welch_f\": " + real(test.f) +
           ", \"df1\": " + (tested ? real(test.df1) : "null") + ", \"df2\": " + real(test.df2) +
           ", \"p\": " + real(test.p) + "}";
}

std::string byRowsOf(const std::vector<ByRow>& rows) {
    std::string text = "[";
    bool first = true;
    for (const ByRow& row : rows) {
        text += first ? "\n      {" : ",\n      {";
        first = false;
        if (row.gender != 0) {
            text += "\"profession\": " + quoted(devoteeProfession(row.role, row.gender)) +
                    ", \"gender\": " + quoted(genderLabel(row.gender)) + ", ";
        } else if (row.role != 0) {
            text += "\"profession\": " + quoted(professionLabel(row.role)) + ", ";
        }
        if (row.alignment != 0) {
            text += "\"alignment\": " + quoted(alignmentLabel(row.alignment)) + ", ";
        }
        text += "\"games\": " + whole(row.tally.games()) +
                membersOf(row.tally, kCellFields, std::nullopt, ", ", Shown{false, {}}) + "}";
    }
    return text + (first ? "]" : "\n    ]");
}

}  // namespace

std::string formatJson(const RunDescription& run, const RunTallies& tallies) {
    std::string text =
        "{\n  \"program\": \"quorb-sim\", \"version\": " + quoted(programVersion()) + ",\n";
    text += "  \"profession\": " + optional(run.settings.role) +
            ", \"alignment\": " + optional(run.settings.alignment) +
            ", \"debug\": " + (run.settings.debug ? "true" : "false") + ",\n";
    text += "  \"seeds\": [";
    for (std::size_t i = 0; i < run.seeds.size(); ++i) {
        text += std::string(i == 0 ? "" : ", ") + "{\"first\": " + whole(run.seeds[i].first) +
                ", \"games\": " + whole(run.seeds[i].games) + "}";
    }
    text += "],\n  \"games\": " + whole(tallies.games()) + ",\n  \"policies\": [";
    for (std::size_t i = 0; i < tallies.policies.size(); ++i) {
        const PolicyTally& tally = tallies.policies[i];
        const Shown shown{true, policyName(run.policies.front())};
        const auto members = [&](FigureKind kind, std::string_view separator) {
            return membersOf(tally, kPolicyFields, kind, separator, shown);
        };
        // The endings and the per-game means lead, then the differences from the first
        // policy (which has none to show), the --by rows, and the measures' histograms.
        text += std::string(i == 0 ? "\n" : ",\n") +
                "  {\"policy\": " + quoted(policyName(run.policies[i])) +
                ", \"games\": " + whole(tally.games()) + members(FigureKind::endings, ",\n    ") +
                ",\n    \"per_game\": {" + members(FigureKind::perGame, ", ").substr(2) + "}";
        if (i > 0) {
            text += members(FigureKind::difference, ",\n    ");
        }
        if (run.byAny()) {
            const std::vector<ByRow> rows = byRows(run, tally);
            text += ",\n    \"by\": " + byRowsOf(rows) +
                    ",\n    \"by_heterogeneity\": " + heterogeneityOf(rows);
        }
        if (run.byDevotee) {
            const std::vector<ByRow> rows = devoteeRows(tally);
            text += ",\n    \"by_devotee\": " + byRowsOf(rows) +
                    ",\n    \"by_devotee_heterogeneity\": " + heterogeneityOf(rows);
        }
        text += members(FigureKind::measure, ",\n    ") + "}";
    }
    return text + "\n  ]" + pairsJson(run, tallies) + "\n}\n";
}

}  // namespace quorb
