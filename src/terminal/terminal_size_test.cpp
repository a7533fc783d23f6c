/*
 * Checks the size rules at their edges: exactly 80x16 passes, one row or column less does not, and
 * a descriptor that is no terminal yields no size.
 */
#include "terminal/terminal_size.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>

namespace quorb {
namespace {

TEST(TerminalSize, TooSmallTerminalsGetOneLineNamingBothSizes) {
    EXPECT_EQ(sizeProblem({16, 80}), std::nullopt);
    EXPECT_EQ(sizeProblem({60, 200}), std::nullopt);
    // TerminalSize lists rows first but the message puts columns first, so {20, 79} reads as
    // 79x20.
    EXPECT_EQ(sizeProblem({20, 79}), "the terminal is 79x20; the game needs 80x16 or more.");
    EXPECT_EQ(sizeProblem({15, 80}), "the terminal is 80x15; the game needs 80x16 or more.");
    EXPECT_EQ(sizeProblem({0, 0}), "the terminal is 0x0; the game needs 80x16 or more.");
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
    // TIOCGWINSZ fails on a pipe, which is enough for an empty result.
    EXPECT_FALSE(terminalSize(fds[0]).has_value());
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace quorb
