#include "sim/views/report_pairs.h"

#include <cmath>

#include "sim/stats/comparisons.h"
#include "sim/tally/text_format.h"

namespace quorb {

namespace {
// Each ending's words, as the rows of one policy's report name it.
std::string endingLabel(Ending ending) {
    return ending == Ending::offered ? "offered Amulet" : std::string(endingName(ending));
}

// Four decimals, or "< 0.0001" where they would show nothing; "-" for no test.
std::string pText(double p) {
    if (std::isnan(p)) {
        return "-";
    }
    return p < 0.0001 ? std::string("< 0.0001") : format("%.4f", p);
}

std::string name(const RunDescription& run, std::size_t policy) {
    return std::string(policyName(run.policies[policy]));
}

// "  score difference   -12.34, 95% -20.00 to -4.68, p 0.0016"
std::string differenceLine(const char* label, const Moments& differences) {
    const double mean = differences.mean();
    const double half = differences.halfWidth95();
    const std::string interval = std::isnan(half)
                                     ? std::string("no interval of one seed")
                                     : format("95%% %.2f to %.2f", mean - half, mean + half);
    return format("  %-16s %8.2f, %s, p %s\n", label, mean, interval.c_str(),
                  pText(pairedMeanP(differences)).c_str());
}

std::string pairBlock(const RunDescription& run, const PolicyPair& pair) {
    const PairTally& t = pair.tally;
    const std::string first = name(run, pair.first);
    const std::string second = name(run, pair.second);
    std::string text =
        format("%s against %s: %.1f%% better, %.1f%% the same, %.1f%% worse\n", second.c_str(),
               first.c_str(), sharePercent(t.better(), t.seeds()),
               sharePercent(t.same(), t.seeds()), sharePercent(t.worse(), t.seeds()));
    text += differenceLine("score difference", t.scoreDifference());
    text += differenceLine("tithe difference", t.titheDifference());
    for (const Ending ending : kEndings) {
        const EndingPairs& cells = t.ending(ending);
        text += format("  %-16s only %s %llu, only %s %llu, p %s\n", endingLabel(ending).c_str(),
                       second.c_str(), static_cast<unsigned long long>(cells.secondOnly),
                       first.c_str(), static_cast<unsigned long long>(cells.firstOnly),
                       pText(mcnemarP(cells.secondOnly, cells.firstOnly)).c_str());
    }
    return text;
}

std::string holmTable(const RunDescription& run, const RunTallies& tallies) {
    const std::vector<double> holm = holmTitheP(tallies);
    std::string text = format("\nMean tithe differences, Holm-adjusted over the %zu %s above\n",
                              holm.size(), tallies.allPairs ? "pairs" : "comparisons");
    text += format("%-26s%11s%11s%11s\n", "", "difference", "p", "Holm p");
    std::size_t hold = 0;
    for (std::size_t i = 0; i < holm.size(); ++i) {
        const PolicyPair& pair = tallies.pairs[i];
        const Moments& tithe = pair.tally.titheDifference();
        const bool holds = holm[i] <= 0.05;
        hold += holds ? 1 : 0;
        const std::string label =
            "  " + name(run, pair.second) + " against " + name(run, pair.first);
        text += format("%-26s%11.2f%11s%11s  %s\n", label.c_str(), tithe.mean(),
                       pText(pairedMeanP(tithe)).c_str(), pText(holm[i]).c_str(),
                       std::isnan(holm[i]) ? "no test"
                       : holds             ? "holds at 0.05"
                                           : "does not hold");
    }
    return text + format("%zu of %zu differences hold at 0.05 after Holm's adjustment.\n", hold,
                         holm.size());
}
}  // namespace

double sharePercent(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

std::vector<double> holmTitheP(const RunTallies& tallies) {
    std::vector<double> p;
    p.reserve(tallies.pairs.size());
    for (const PolicyPair& pair : tallies.pairs) {
        p.push_back(pairedMeanP(pair.tally.titheDifference()));
    }
    return holmAdjusted(p);
}

std::string formatPairs(const RunDescription& run, const RunTallies& tallies) {
    if (tallies.policies.size() < 2) {
        return "";
    }
    if (!tallies.pairsKnown) {
        return "\nPaired by seed: not kept by tally files of format 1\n";
    }
    const std::uint64_t seeds = tallies.games();
    std::string text = format(
        "\nPaired by seed, each policy against %s on the same %llu seed%s:\n"
        "  better, the same or worse by tithe; the mean differences with their 95%%\n"
        "  intervals and p values; each ending's seeds under one policy only, with\n"
        "  McNemar's exact p\n",
        name(run, 0).c_str(), static_cast<unsigned long long>(seeds), seeds == 1 ? "" : "s");
    bool others = false;
    for (std::size_t i = 0; i < tallies.pairs.size(); ++i) {
        const PolicyPair& pair = tallies.pairs[i];
        if (pair.first != 0 && !others) {
            text += "\nEvery other pair, paired by seed\n";
            others = true;
        } else if (i > 0) {
            text += "\n";
        }
        text += pairBlock(run, pair);
    }
    if (tallies.pairs.size() >= 2) {
        text += holmTable(run, tallies);
    }
    if (seeds < kFewSeeds) {
        text += format(
            "\nWith fewer than %llu seeds, the intervals and p values, from the normal\n"
            "approximation, may mislead: tithes are heavy-tailed.\n",
            static_cast<unsigned long long>(kFewSeeds));
    }
    return text;
}

}  // namespace quorb
