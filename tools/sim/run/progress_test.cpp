/*
 * Checks progressLine alone, first that it stays inside terminals of 1 to 200 columns, then
 * exactly which parts it drops as the width shrinks.
 */
#include "sim/run/progress.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

TEST(ProgressLine, FitsEveryWidthAndLeavesTheLastColumnFree) {
    for (int columns = 1; columns <= 200; ++columns) {
        for (const double fraction : {0.0, 0.426, 1.0}) {
            const std::string line = progressLine(fraction, 12345, columns);
            // At one column there is no room at all, so the size must be below 1 and the line
            // empty.
            EXPECT_LT(static_cast<int>(line.size()), std::max(columns, 1)) << columns;
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
    }
}

TEST(ProgressLine, GivesUpTheBarFirstThenTheTimeLeft) {
    const std::pair<int, std::string> cases[] = {
        {80, "[####################                    ] 50%  12 s left"},
        {50, "[################                ] 50%  12 s left"},
        {28, "[#####     ] 50%  12 s left"},  // the shortest bar, 10 columns
        {27, "50%  12 s left"},
        {20, "50%  12 s left"},
        {10, "50%"},
        {3, ""},
    };
    for (const auto& [columns, line] : cases) {
        EXPECT_EQ(progressLine(0.5, 12, columns), line) << columns << " columns";
    }
}

}  // namespace
}  // namespace quorb
