/*
 * Holds progressLine to the terminal's width: the line stays shorter than the number of columns,
 * and parts are dropped as room shrinks.
 */
#include "progress.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

TEST(ProgressLine, FitsEveryWidthAndLeavesTheLastColumnFree) {
    for (int columns = 1; columns <= 200; ++columns) {
        for (const double fraction : {0.0, 0.426, 1.0}) {
            const std::string line = progressLine(fraction, 12345, columns);
            EXPECT_LT(static_cast<int>(line.size()), std::max(columns, 1)) << columns;
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
    }
}

TEST(ProgressLine, GivesUpTheBarFirstThenTheTimeLeft) {
    // The first line has 40 bar cells; at 50 columns the bar shrinks to 32, making 49 characters.
    // At 3 columns even "50%" would fill the last one, so nothing is left.
    EXPECT_EQ(progressLine(0.5, 12, 80),
              "[####################                    ] 50%  12 s left");
    EXPECT_EQ(progressLine(0.5, 12, 50), "[################                ] 50%  12 s left");
    EXPECT_EQ(progressLine(0.5, 12, 20), "50%  12 s left");
    EXPECT_EQ(progressLine(0.5, 12, 10), "50%");
    EXPECT_EQ(progressLine(0.5, 12, 3), "");
}

}  // namespace
}  // namespace quorb
