#include "sim/views/json_pairs.h"

#include <cmath>
#include <cstdio>

#include "sim/stats/comparisons.h"
#include "sim/stats/proportion_interval.h"
#include "sim/views/json_text.h"
#include "sim/views/report_pairs.h"

namespace quorb {

namespace {
using json_text::quoted;
using json_text::real;
using json_text::whole;

// Seeds of a pair's, their percentage and its 95% Wilson interval.
std::string shareOf(std::uint64_t part, std::uint64_t whole) {
    const Interval interval = proportionInterval95(part, whole);
    return "{\"seeds\": " + std::to_string(part) +
           ", \"percent\": " + real(sharePercent(part, whole)) + ", \"interval_95\": [" +
           real(100 * interval.low) + ", " + real(100 * interval.high) + "]}";
}

std::string differenceOf(const Moments& differences, const std::string& holm) {
    const double mean = differences.mean();
    const double half = differences.halfWidth95();
    return "{\"mean\": " + real(mean) + ", \"half_width_95\": " + real(half) +
           ", \"interval_95\": [" + real(mean - half) + ", " + real(mean + half) +
           "], \"p\": " + real(pairedMeanP(differences)) + holm + "}";
}

std::string pairOf(const RunDescription& run, const PolicyPair& pair, double holm) {
    const PairTally& t = pair.tally;
    std::string text = "{\"policy\": " + quoted(policyName(run.policies[pair.second])) +
                       ", \"against\": " + quoted(policyName(run.policies[pair.first])) +
                       ", \"seeds\": " + whole(t.seeds()) +
                       ",\n     \"better\": " + shareOf(t.better(), t.seeds()) +
                       ",\n     \"same\": " + shareOf(t.same(), t.seeds()) +
                       ",\n     \"worse\": " + shareOf(t.worse(), t.seeds()) +
                       ",\n     \"score_difference\": " + differenceOf(t.scoreDifference(), "") +
                       ",\n     \"tithe_difference\": " +
                       differenceOf(t.titheDifference(), ", \"holm_p\": " + real(holm)) +
                       ",\n     \"endings\": {";
    for (const Ending ending : kEndings) {
        const EndingPairs& cells = t.ending(ending);
        text += std::string(ending == kEndings.front() ? "" : ",\n       ") +
                quoted(endingName(ending)) + ": {\"both\": " + whole(cells.both) +
                ", \"only_policy\": " + whole(cells.secondOnly) +
                ", \"only_against\": " + whole(cells.firstOnly) +
                ", \"neither\": " + whole(cells.neither) +
                ", \"p\": " + real(mcnemarP(cells.secondOnly, cells.firstOnly)) + "}";
    }
    return text + "}}";
}
}  // namespace

std::string pairsJson(const RunDescription& run, const RunTallies& tallies) {
    if (tallies.policies.size() < 2) {
        return "";
    }
    std::string text =
        std::string(",\n  \"all_pairs\": ") + (tallies.allPairs ? "true" : "false") + ",\n";
    if (!tallies.pairsKnown) {
        return text + "  \"pairs\": null";
    }
    const std::vector<double> holm = holmTitheP(tallies);
    text += "  \"pairs\": [";
    for (std::size_t i = 0; i < tallies.pairs.size(); ++i) {
        text += std::string(i == 0 ? "\n    " : ",\n    ") + pairOf(run, tallies.pairs[i], holm[i]);
    }
    return text + "\n  ]";
}

}  // namespace quorb
