/*
 * Turns a view's paired comparisons into the text that formatJson puts after its policies array,
 * before it closes the outer object. Control runs from the whole section to a pair and then to its
 * shares, differences and endings, and the results are joined as plain strings. Separators and
 * braces therefore have to match between a piece and the code that joins it.
 */
#include "sim/views/json_pairs.h"

#include "cli/json_string.h"
#include "sim/views/number_text.h"

namespace quorb {

namespace {
using number_text::bracketed;
using number_text::real;
using number_text::whole;

// Seeds of a pair's, their percentage and its 95% Wilson interval.
std::string shareOf(const ShareView& share) {
    return "{\"seeds\": " + whole(share.count) + ", \"percent\": " + real(share.percent) +
           ", \"interval_95\": " + bracketed(real(share.low), real(share.high)) + "}";
}

// Starts with a comma because it goes directly after a p value, inside an object that is still
// open.
const std::string kNotAdjusted = ", \"adjustment\": \"none\"";

// adjusted: what follows the p value, the Holm p and its family or that it is not adjusted.
std::string differenceOf(const DifferenceView& difference, const std::string& adjusted) {
    return "{\"mean\": " + real(difference.mean) +
           ", \"interval_95\": " + number_text::interval(difference.interval95) +
           ", \"p\": " + real(difference.p) + adjusted + "}";
}

std::string endingOf(const EndingPairView& ending) {
    // In these cells the second policy is the pair's policy and the first is the one it is taken
    // against, so secondOnly is written as only_policy.
    const EndingPairs& cells = ending.seeds;
    return jsonString(endingName(ending.ending)) + ": {\"both\": " + whole(cells.both) +
           ", \"only_policy\": " + whole(cells.secondOnly) +
           ", \"only_against\": " + whole(cells.firstOnly) +
           ", \"neither\": " + whole(cells.neither) +
           ", \"difference_percent\": " + real(ending.difference) +
           ", \"interval_95\": " + number_text::interval(ending.interval95) +
           ", \"p\": " + real(ending.p) + kNotAdjusted + "}";
}

std::string pairOf(const PairView& pair, const std::string& titheFamily) {
    // Only the tithe difference gets this text; the score difference and the endings are marked as
    // not adjusted.
    const std::string holm =
        ", \"holm_p\": " + real(pair.titheHolmP) +
        ", \"adjustment\": {\"method\": \"holm\", \"family\": " + jsonString(titheFamily) + "}";
    std::string text =
        "{\"policy\": " + jsonString(pair.policy) + ", \"against\": " + jsonString(pair.against) +
        ", \"seeds\": " + whole(pair.seeds) + ",\n     \"better\": " + shareOf(pair.better) +
        ",\n     \"same\": " + shareOf(pair.same) + ",\n     \"worse\": " + shareOf(pair.worse) +
        ",\n     \"score_difference\": " + differenceOf(pair.score, kNotAdjusted) +
        ",\n     \"tithe_difference\": " + differenceOf(pair.tithe, holm) +
        ",\n     \"endings\": {";
    // The comma is left out by ending, not by position, so the list has to start with
    // kEndings.front().
    for (const EndingPairView& ending : pair.endings) {
        text +=
            std::string(ending.ending == kEndings.front() ? "" : ",\n       ") + endingOf(ending);
    }
    return text + "}}";
}
}  // namespace

std::string pairsJson(const RunView& view) {
    const PairsView& pairs = view.pairs;
    if (!pairs.shown) {
        return "";
    }
    std::string text = std::string(",\n  \"all_pairs\": ") + (pairs.all ? "true" : "false") + ",\n";
    if (!pairs.known) {
        return text + "  \"pairs\": null";
    }
    text += "  \"pairs\": [";
    for (std::size_t i = 0; i < pairs.pairs.size(); ++i) {
        text +=
            std::string(i == 0 ? "\n    " : ",\n    ") + pairOf(pairs.pairs[i], pairs.titheFamily);
    }
    return text + "\n  ]";
}

}  // namespace quorb
