#include "sim/views/json_pairs.h"

#include "cli/json_string.h"
#include "sim/views/number_text.h"

namespace quorb {

namespace {
using number_text::real;
using number_text::whole;

// Seeds of a pair's, their percentage and its 95% Wilson interval.
std::string shareOf(const ShareView& share) {
    return "{\"seeds\": " + whole(share.count) + ", \"percent\": " + real(share.percent) +
           ", \"interval_95\": [" + real(share.low) + ", " + real(share.high) + "]}";
}

std::string differenceOf(const DifferenceView& difference, const std::string& holm) {
    return "{\"mean\": " + real(difference.mean) +
           ", \"half_width_95\": " + real(difference.halfWidth95) + ", \"interval_95\": [" +
           real(difference.low) + ", " + real(difference.high) + "], \"p\": " + real(difference.p) +
           holm + "}";
}

std::string pairOf(const PairView& pair) {
    std::string text =
        "{\"policy\": " + jsonString(pair.policy) + ", \"against\": " + jsonString(pair.against) +
        ", \"seeds\": " + whole(pair.seeds) + ",\n     \"better\": " + shareOf(pair.better) +
        ",\n     \"same\": " + shareOf(pair.same) + ",\n     \"worse\": " + shareOf(pair.worse) +
        ",\n     \"score_difference\": " + differenceOf(pair.score, "") +
        ",\n     \"tithe_difference\": " +
        differenceOf(pair.tithe, ", \"holm_p\": " + real(pair.titheHolmP)) +
        ",\n     \"endings\": {";
    for (const EndingPairView& ending : pair.endings) {
        const EndingPairs& cells = ending.seeds;
        text += std::string(ending.ending == kEndings.front() ? "" : ",\n       ") +
                jsonString(endingName(ending.ending)) + ": {\"both\": " + whole(cells.both) +
                ", \"only_policy\": " + whole(cells.secondOnly) +
                ", \"only_against\": " + whole(cells.firstOnly) +
                ", \"neither\": " + whole(cells.neither) + ", \"p\": " + real(ending.p) + "}";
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
        text += std::string(i == 0 ? "\n    " : ",\n    ") + pairOf(pairs.pairs[i]);
    }
    return text + "\n  ]";
}

}  // namespace quorb
