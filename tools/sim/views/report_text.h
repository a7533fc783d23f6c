#pragma once

#include <array>
#include <string>

#include "state/ending.h"

namespace quorb {

/// The text report's width, which every line stays within.
inline constexpr std::size_t kReportWidth = 80;

/// Each ending's words in the text report: its row in one policy's report and in the paired
/// comparisons, its row in the policy columns, and its column in the --by tables, which is
/// byWidth wide.
struct EndingLabels {
    Ending ending;
    const char* row;
    const char* column;
    const char* byColumn;
    int byWidth;
};
// clang-format off
/// Every ending of the reckoning's words, in the order of kEndings.
inline constexpr std::array<EndingLabels, kEndings.size()> kEndingLabels = {{
    {Ending::offered, "offered Amulet", "Offered Amulet %", "Amulet%", 8},
    {Ending::died,    "died",           "Died %",           "died%",   7},
    {Ending::quit,    "quit",           "Quit %",           "quit%",   7},
}};
// clang-format on
static_assert(kEndingLabels[0].ending == kEndings[0] && kEndingLabels[1].ending == kEndings[1] &&
              kEndingLabels[2].ending == kEndings[2]);

/// The words of an ending of the reckoning.
constexpr const EndingLabels& endingLabels(Ending ending) {
    return kEndingLabels[static_cast<std::size_t>(ending)];
}

/// How a p value reads: in four decimals ("0.0016"), or in two significant digits after an
/// equals sign, as a sentence says it ("= 0.00081").
enum class PDigits { decimals, sentence };

/// A p value in the text report; "< 0.0001" where more digits would claim a precision the
/// test lacks, and "-" for no test (NaN).
std::string pText(double p, PDigits digits);

}  // namespace quorb
