/*
 * Lays out the paired comparisons of a run as one string, from figures the view already holds.
 * formatPairs chooses between nothing, a one-line notice and the whole section. The whole section
 * is a heading, one pairBlock per pair, the Holm table when there are several pairs, and the notes
 * that explain dashes and doubtful p values. Missing figures travel as an empty optional or a NaN
 * and become dashes only when printed here.
 */
#include "sim/views/report_pairs.h"

#include <cmath>

#include "sim/tally/text_format.h"
#include "sim/views/report_text.h"

namespace quorb {

namespace {
// "  score difference   -12.34, 95% -20.00 to -4.68, p 0.0016", "95% -" where none holds.
std::string differenceLine(const char* label, const DifferenceView& difference) {
    // The fallback has a single % because it is never a format string: it reaches the next call as
    // a %s argument, where its % is plain text.
    const std::string interval =
        difference.interval95
            ? format("95%% %.2f to %.2f", difference.interval95->low, difference.interval95->high)
            : std::string("95% -");
    // Both labels in use are exactly 16 characters, so a longer one would push its numbers out of
    // line with the other row.
    return format("  %-16s %8.2f, %s, p %s\n", label, difference.mean, interval.c_str(),
                  pText(difference.p, PDigits::decimals).c_str());
}

std::string shareInterval(const char* label, const ShareView& share) {
    return format("%s %.1f-%.1f", label, share.low, share.high);
}

// Each ending's seeds under one policy only, the policy's rate less the other's in
// percentage points with its interval, and McNemar's p, in columns that fit 80.
std::string endingRows(const PairView& pair) {
    // The pair's policy is the second of the two and the one it is set against is the first, so
    // secondOnly belongs under this heading and firstOnly under the next. Swapping one without the
    // other would credit seeds to the wrong policy.
    const std::string second = "only " + pair.policy;
    const std::string first = "only " + pair.against;
    // The widths add up to 79: 2 + 15 + 13 + 13 + 4 * 9. "only " uses 5 of a column's 13, so a
    // policy name over 8 characters widens the line.
    std::string text = format("  %-15s%13s%13s%9s%9s%9s%9s\n", "", second.c_str(), first.c_str(),
                              "points", "95% from", "95% to", "p");
    for (const EndingPairView& ending : pair.endings) {
        // The widths repeat those of the heading row and must change with them. The casts make the
        // counts match %llu whatever their own integer type.
        text += format("  %-15s%13llu%13llu%9.2f%9.2f%9.2f%9s\n", endingLabels(ending.ending).row,
                       static_cast<unsigned long long>(ending.seeds.secondOnly),
                       static_cast<unsigned long long>(ending.seeds.firstOnly), ending.difference,
                       ending.interval95.low, ending.interval95.high,
                       pText(ending.p, PDigits::decimals).c_str());
    }
    return text;
}

std::string pairBlock(const PairView& pair) {
    // Each share is rounded by itself, so three shares of a third print as 33.3 and add up to
    // 99.9.
    std::string text =
        format("%s against %s: %.1f%% better, %.1f%% the same, %.1f%% worse\n", pair.policy.c_str(),
               pair.against.c_str(), pair.better.percent, pair.same.percent, pair.worse.percent);
    text += "  shares, 95%: " + shareInterval("better", pair.better) + ", " +
            shareInterval("the same", pair.same) + ", " + shareInterval("worse", pair.worse) + "\n";
    text += differenceLine("score difference", pair.score);
    text += differenceLine("tithe difference", pair.tithe);
    return text + endingRows(pair);
}

std::string holmTable(const PairsView& pairs) {
    std::string text = format("\nMean tithe differences, Holm-adjusted over the %zu %s above\n",
                              pairs.pairs.size(), pairs.all ? "pairs" : "comparisons");
    text += format("%-26s%11s%11s%11s\n", "", "difference", "p", "Holm p");
    for (const PairView& pair : pairs.pairs) {
        const std::string label = "  " + pair.policy + " against " + pair.against;
        // NaN is tested first, so a pair without a test reads "no test" with a dash for its p, not
        // "not significant". The longest verdict ends the row at 76 characters: 26 + 3 * 11 + 2 +
        // 15.
        text += format("%-26s%11.2f%11s%11s  %s\n", label.c_str(), pair.tithe.mean,
                       pText(pair.tithe.p, PDigits::decimals).c_str(),
                       pText(pair.titheHolmP, PDigits::decimals).c_str(),
                       std::isnan(pair.titheHolmP) ? "no test"
                       : pair.titheSignificant     ? "significant"
                                                   : "not significant");
    }
    // The total counts every pair listed, those marked "no test" included.
    text += format("%zu of %zu differences are significant after Holm's adjustment at 5%%.\n",
                   pairs.significant, pairs.pairs.size());
    // The family's description gets a line to itself, closed by the semicolon, so its length
    // counts against the report's width.
    return text + "Only the Holm p values are adjusted for the many comparisons, over\n" +
           pairs.titheFamily + ";\nevery other p value above is not.\n";
}

// Said under the pairs where an interval or a p value needs more seeds than the run has.
std::string fewSeedsNotes(const PairsView& pairs) {
    std::string text;
    // This explains the "95% -" of differenceLine. The two notes have separate conditions, so
    // either, both or neither may appear.
    if (!pairedIntervalHolds(pairs.seeds)) {
        text += format(
            "\n  (95%% intervals; \"-\": too few seeds for one that holds: a mean difference\n"
            "  needs %llu)\n",
            static_cast<unsigned long long>(kPairedIntervalSeeds));
    }
    if (pairs.fewSeeds) {
        text += format(
            "\nWith fewer than %llu seeds, the mean differences' p values come from Student's\n"
            "t, and may still mislead: tithes are heavy-tailed.\n",
            static_cast<unsigned long long>(kPairedNormalSeeds));
    }
    return text;
}
}  // namespace

std::string formatPairs(const RunView& view) {
    const PairsView& pairs = view.pairs;
    if (!pairs.shown) {
        return "";
    }
    // Unlike a section that isn't shown, unknown pairs leave a line, so the reader learns why the
    // comparisons are absent.
    if (!pairs.known) {
        return "\nPaired by seed: not kept whole by tally files of formats 1 and 2\n";
    }
    // The first policy is the baseline named here, so a shown section needs at least one policy in
    // the view.
    std::string text = format(
        "\nPaired by seed, each policy against %s on the same %llu seed%s:\n"
        "  better, the same or worse by tithe; the mean differences with their 95%%\n"
        "  intervals and p values; each ending's seeds under one policy only, the\n"
        "  policy's rate less the other's in percentage points with its 95%% interval,\n"
        "  and McNemar's exact p\n",
        view.policies.front().name.c_str(), static_cast<unsigned long long>(pairs.seeds),
        pairs.seeds == 1 ? "" : "s");
    bool others = false;
    for (std::size_t i = 0; i < pairs.pairs.size(); ++i) {
        const PairView& pair = pairs.pairs[i];
        // The second heading is printed once, at the first pair whose baseline isn't policy 0, so
        // the pairs against policy 0 must come first in the list. Its leading newline stands in
        // for the blank line other pairs get: with firsts 0, 0, 1, the second pair gets a blank
        // line and the third the heading.
        if (pair.first != 0 && !others) {
            text += "\nEvery other pair, paired by seed\n";
            others = true;
        } else if (i > 0) {
            text += "\n";
        }
        text += pairBlock(pair);
    }
    // A single comparison leaves nothing to adjust for.
    if (pairs.pairs.size() >= 2) {
        text += holmTable(pairs);
    }
    return text + fewSeedsNotes(pairs);
}

}  // namespace quorb
