/*
 * Builds the whole JSON report as one string. formatJson writes the settings and seed ranges and
 * then one object per policy, while the helpers return finished values, brackets included, so that
 * a caller adds only keys and commas. The policies of the run and of the tallies are matched by
 * index alone and must therefore stand in the same order.
 */
#include "json.h"

#include <cmath>
#include <cstdio>

#include "report.h"

namespace quorb {

namespace {
// Figures keep 12 significant digits; a figure that does not exist (an interval of fewer
// than two games) is null, as JSON has no NaN.
std::string real(double value) {
    // Infinities are caught along with NaN, as JSON can spell neither.
    if (!std::isfinite(value)) {
        return "null";
    }
    // The longest text "%.12g" gives has 19 characters, such as -1.23456789012e-300, so nothing is
    // cut off.
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

std::string whole(std::uint64_t value) { return std::to_string(value); }

// Names in this program are plain letters and blanks; nothing needs escaping.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string meanOf(const Moments& moments) {
    return "{\"mean\": " + real(moments.mean()) +
           ", \"half_width_95\": " + real(moments.halfWidth95()) + "}";
}

std::string histogramOf(const ValueHistogram& values) {
    std::string text = "{\"mean\": " + real(values.moments().mean()) +
                       ", \"half_width_95\": " + real(values.moments().halfWidth95()) +
                       ", \"median\": " + std::to_string(values.percentile(0.5)) +
                       ", \"p90\": " + std::to_string(values.percentile(0.9)) +
                       ", \"max\": " + std::to_string(values.maximum()) + ", \"histogram\": [";
    bool first = true;
    // A bucket is written as [lowest, highest, count]: values 3 to 4 seen 7 times give [3, 4, 7].
    // With no filled bucket the list closes at once as [].
    for (const auto& bucket : values.filledBuckets()) {
        text += (first ? "[" : ", [") + std::to_string(bucket.lowest) + ", " +
                std::to_string(bucket.highest) + ", " + whole(bucket.count) + "]";
        first = false;
    }
    return text + "]}";
}

std::string endingsOf(const std::array<std::uint64_t, 3>& endings, std::uint64_t games) {
    // Names are matched to counts by index, so this order must follow the order in which the
    // tallies count the endings.
    constexpr std::array<const char*, 3> kNames = {"offered", "died", "quit"};
    std::string text = "{";
    for (std::size_t i = 0; i < endings.size(); ++i) {
        const Interval interval = proportionInterval95(endings[i], games);
        // With no games the division would be 0 by 0, so the share is set to 0 instead. One ending
        // in 4 games gives 25.
        const double percent =
            games == 0 ? 0.0 : 100.0 * static_cast<double>(endings[i]) / static_cast<double>(games);
        // The bounds of the interval are multiplied by 100 to put them on the same scale as the
        // percentage beside them.
        text += std::string(i == 0 ? "" : ", ") + quoted(kNames[i]) +
                ": {\"games\": " + whole(endings[i]) + ", \"percent\": " + real(percent) +
                ", \"interval_95\": [" + real(100 * interval.low) + ", " +
                real(100 * interval.high) + "]}";
    }
    return text + "}";
}

std::string optional(char letter) {
    // A '\0' stands for a letter picked anew in each game, so there is no single letter to name
    // and the value is null.
    return letter == '\0' ? std::string("null") : quoted(std::string(1, letter));
}

std::string byRowsOf(const RunDescription& run, const PolicyTally& tally) {
    std::string text = "[";
    bool first = true;
    for (const ByRow& row : byRows(run, tally)) {
        const CellTally& cell = row.tally;
        text += first ? "\n      {" : ",\n      {";
        first = false;
        // A zero role or alignment means the row is not split by it. Its key is then left out
        // altogether, so a reader has to test for the key and not for null.
        if (row.role != 0) {
            text += "\"profession\": " + quoted(cellLabel(row.role, 0)) + ", ";
        }
        if (row.alignment != 0) {
            text += "\"alignment\": " + quoted(cellLabel(0, row.alignment)) + ", ";
        }
        text += "\"games\": " + whole(cell.games()) +
                ", \"endings\": " + endingsOf(cell.endings, cell.games()) +
                ", \"score\": {\"mean\": " + real(cell.scores.moments().mean()) +
                ", \"half_width_95\": " + real(cell.scores.moments().halfWidth95()) +
                ", \"median\": " + std::to_string(cell.scores.percentile(0.5)) +
                "}, \"tithe\": " + meanOf(cell.tithes) + ", \"turns\": " + meanOf(cell.turns) +
                ", \"deepest_level\": " + meanOf(cell.deepest) +
                ", \"answered\": " + real(cell.answered.mean()) +
                ", \"ignored\": " + real(cell.ignored.mean()) +
                ", \"punished\": " + real(cell.punished.mean()) + "}";
    }
    // The flag still being set means no row was written, and the list ends as a plain [].
    // Otherwise the bracket goes on a line of its own under the rows.
    return text + (first ? "]" : "\n    ]");
}
}  // namespace

std::string formatJson(const RunDescription& run, const RunTallies& tallies) {
    std::string text =
        "{\n  \"program\": \"quorb-sim\", \"version\": " + quoted(versionNumber()) + ",\n";
    // The policy held in the settings is not written here, because the "policies" list below names
    // each one.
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
        text += std::string(i == 0 ? "\n" : ",\n") +
                "  {\"policy\": " + quoted(policyName(run.policies[i])) +
                ", \"games\": " + whole(tally.games()) +
                ",\n    \"endings\": " + endingsOf(tally.endings, tally.games()) +
                ",\n    \"per_game\": {\"answered\": " + meanOf(tally.answered) +
                ", \"ignored\": " + meanOf(tally.ignored) +
                ", \"punished\": " + meanOf(tally.punished) +
                ", \"sacrifice_worth\": " + meanOf(tally.sacrificeWorth) + "}";
        // The first policy is the one the others are measured against, so it gets no difference,
        // and a run of a single policy has no such key at all.
        if (i > 0) {
            text += ",\n    \"tithe_difference\": {\"against\": " +
                    quoted(policyName(run.policies.front())) +
                    ", \"mean\": " + real(tally.titheDifference.mean()) +
                    ", \"half_width_95\": " + real(tally.titheDifference.halfWidth95()) + "}";
        }
        // The key appears only when a table by profession or alignment was asked for.
        if (run.byAny()) {
            text += ",\n    \"by\": " + byRowsOf(run, tally);
        }
        text += ",\n    \"score\": " + histogramOf(tally.scores) +
                ",\n    \"tithe\": " + histogramOf(tally.tithes) +
                ",\n    \"turns\": " + histogramOf(tally.turns) +
                ",\n    \"deepest_level\": " + histogramOf(tally.deepest) + "}";
    }
    return text + "\n  ]\n}\n";
}

}  // namespace quorb
