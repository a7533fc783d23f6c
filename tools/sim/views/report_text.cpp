/*
 * Puts p values into words for the report.
 */
#include "sim/views/report_text.h"

#include <cmath>

#include "sim/tally/text_format.h"

namespace quorb {

std::string pText(double p, PDigits digits) {
    // NaN fails every comparison, so it would otherwise slip past the floor below and print as a
    // number.
    if (std::isnan(p)) {
        return "-";
    }
    if (p < 0.0001) {
        return "< 0.0001";
    }
    return digits == PDigits::decimals ? format("%.4f", p) : format("= %.2g", p);
}

}  // namespace quorb
