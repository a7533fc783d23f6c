#include "terminal/terminal_size.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

namespace quorb {
namespace {

TEST(TerminalSize, TooSmallTerminalsGetOneLineNamingBothSizes) {
    EXPECT_EQ(sizeProblem({16, 80}), std::nullopt);
    EXPECT_EQ(sizeProblem({60, 200}), std::nullopt);
    EXPECT_EQ(sizeProblem({20, 79}),
              "quorb: this terminal is 79 columns by 20 rows; the game needs at least 80 "
              "columns by 16 rows.");
    EXPECT_EQ(sizeProblem({15, 80}),
              "quorb: this terminal is 80 columns by 15 rows; the game needs at least 80 "
              "columns by 16 rows.");
}

TEST(TerminalSize, TheModelIsAsHighAsTheTerminalOr25WithoutOne) {
    EXPECT_EQ(modelHeight(TerminalSize{40, 100}), 40);
    EXPECT_EQ(modelHeight(TerminalSize{16, 80}), 16);
    EXPECT_EQ(modelHeight(TerminalSize{10, 80}), 16);
    EXPECT_EQ(modelHeight(std::nullopt), 25);
}

TEST(TerminalSize, APipeHasNoSize) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_FALSE(terminalSize(fds[0]).has_value());
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace quorb
