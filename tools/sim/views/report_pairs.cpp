#include "sim/views/report_pairs.h"

#include <cmath>

#include "sim/tally/text_format.h"
#include "sim/views/report_text.h"

namespace quorb {

namespace {
// "  score difference   -12.34, 95% -20.00 to -4.68, p 0.0016"
std::string differenceLine(const char* label, const DifferenceView& difference) {
    const std::string interval = std::isnan(difference.halfWidth95)
                                     ? std::string("no interval of one seed")
                                     : format("95%% %.2f to %.2f", difference.low, difference.high);
    return format("  %-16s %8.2f, %s, p %s\n", label, difference.mean, interval.c_str(),
                  pText(difference.p, PDigits::decimals).c_str());
}

std::string pairBlock(const PairView& pair) {
    const char* first = pair.against.c_str();
    const char* second = pair.policy.c_str();
    std::string text =
        format("%s against %s: %.1f%% better, %.1f%% the same, %.1f%% worse\n", second, first,
               pair.better.percent, pair.same.percent, pair.worse.percent);
    text += differenceLine("score difference", pair.score);
    text += differenceLine("tithe difference", pair.tithe);
    for (const EndingPairView& ending : pair.endings) {
        text +=
            format("  %-16s only %s %llu, only %s %llu, p %s\n", endingLabels(ending.ending).row,
                   second, static_cast<unsigned long long>(ending.seeds.secondOnly), first,
                   static_cast<unsigned long long>(ending.seeds.firstOnly),
                   pText(ending.p, PDigits::decimals).c_str());
    }
    return text;
}

std::string holmTable(const PairsView& pairs) {
    std::string text = format("\nMean tithe differences, Holm-adjusted over the %zu %s above\n",
                              pairs.pairs.size(), pairs.all ? "pairs" : "comparisons");
    text += format("%-26s%11s%11s%11s\n", "", "difference", "p", "Holm p");
    for (const PairView& pair : pairs.pairs) {
        const std::string label = "  " + pair.policy + " against " + pair.against;
        text += format("%-26s%11.2f%11s%11s  %s\n", label.c_str(), pair.tithe.mean,
                       pText(pair.tithe.p, PDigits::decimals).c_str(),
                       pText(pair.titheHolmP, PDigits::decimals).c_str(),
                       std::isnan(pair.titheHolmP) ? "no test"
                       : pair.titheHolds           ? "holds at 0.05"
                                                   : "does not hold");
    }
    return text + format("%zu of %zu differences hold at 0.05 after Holm's adjustment.\n",
                         pairs.holding, pairs.pairs.size());
}
}  // namespace

std::string formatPairs(const RunView& view) {
    const PairsView& pairs = view.pairs;
    if (!pairs.shown) {
        return "";
    }
    if (!pairs.known) {
        return "\nPaired by seed: not kept by tally files of format 1\n";
    }
    std::string text = format(
        "\nPaired by seed, each policy against %s on the same %llu seed%s:\n"
        "  better, the same or worse by tithe; the mean differences with their 95%%\n"
        "  intervals and p values; each ending's seeds under one policy only, with\n"
        "  McNemar's exact p\n",
        view.policies.front().name.c_str(), static_cast<unsigned long long>(pairs.seeds),
        pairs.seeds == 1 ? "" : "s");
    bool others = false;
    for (std::size_t i = 0; i < pairs.pairs.size(); ++i) {
        const PairView& pair = pairs.pairs[i];
        if (pair.first != 0 && !others) {
            text += "\nEvery other pair, paired by seed\n";
            others = true;
        } else if (i > 0) {
            text += "\n";
        }
        text += pairBlock(pair);
    }
    if (pairs.pairs.size() >= 2) {
        text += holmTable(pairs);
    }
    if (pairs.fewSeeds) {
        text += format(
            "\nWith fewer than %llu seeds, the intervals and p values, from the normal\n"
            "approximation, may mislead: tithes are heavy-tailed.\n",
            static_cast<unsigned long long>(kFewSeeds));
    }
    return text;
}

}  // namespace quorb
