#include "terminal/stream_keys.h"

#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "support/late_byte.h"
#include "support/pipe.h"
#include "support/pseudo_terminal.h"
#include "terminal/signals.h"

namespace quorb {
namespace {

TEST(StreamKeys, ReadsDecodedKeysFromAPipeUntilItsEnd) {
    testing::Pipe pipe;
    pipe.write("n\x1b[Aq\x1b");
    pipe.closeWriter();
    StreamKeys keys(pipe.fds[0]);
    EXPECT_FALSE(keys.onTerminal());
    EXPECT_EQ(keys.nextKey("ynq"), Key("n"));
    EXPECT_EQ(keys.nextKey(""), scanKey(72));
    EXPECT_EQ(keys.nextKey(""), Key("q"));
    EXPECT_EQ(keys.nextKey(""), Key("\x1b"));  // cut off by the end, not held back
    EXPECT_EQ(keys.nextKey(""), std::nullopt);
    EXPECT_EQ(keys.nextKey(""), std::nullopt);
}

TEST(StreamKeys, LeavesTheBytesAfterTheLastKeyInThePipe) {
    testing::Pipe pipe;
    pipe.write("ab");
    StreamKeys keys(pipe.fds[0]);
    EXPECT_EQ(keys.nextKey(""), Key("a"));
    keys.close();  // a pipe's bytes are no typeahead of ours to discard
    char rest = 0;
    EXPECT_EQ(read(pipe.fds[0], &rest, 1), 1);
    EXPECT_EQ(rest, 'b');
}

TEST(StreamKeys, WaitsForInputOnADescriptorLeftNonBlocking) {
    testing::Pipe pipe;
    ASSERT_EQ(fcntl(pipe.fds[0], F_SETFL, O_NONBLOCK), 0);
    pipe.write("y");
    StreamKeys keys(pipe.fds[0]);
    EXPECT_EQ(keys.nextKey(""), Key("y"));
    // The pipe is empty now: a read would give EAGAIN, which is no end of input.
    const testing::LateByte late(pipe.fds[1], std::chrono::milliseconds(100));
    EXPECT_EQ(keys.nextKey(""), Key("z"));
}

TEST(StreamKeys, AnEndingSignalJustBeforeTheWaitEndsItAtOnce) {
    testing::Pipe pipe;
    StreamKeys keys(pipe.fds[0]);
    SignalGuard guard(false);
    // Held back, it is as if it came between the look at the flag and the wait.
    EXPECT_FALSE(endingSignalCame());
    raise(SIGTERM);
    EXPECT_TRUE(endingSignalCame());  // seen while still held back, as a lock's wait needs
    {
        const testing::LateByte safetyNet(pipe.fds[1]);
        EXPECT_EQ(keys.nextKey(""), std::nullopt);
    }
    EXPECT_EQ(terminatingSignal(), SIGTERM);
    clearSignals();
}

TEST(StreamKeys, AnEndingSignalEndsTheKeysEvenDuringABlockedRead) {
    testing::Pipe pipe;
    pipe.write("y");
    StreamKeys keys(pipe.fds[0]);
    {
        SignalGuard guard(false);
        EXPECT_EQ(keys.nextKey(""), Key("y"));
        const pthread_t reader = pthread_self();
        std::thread interrupter([reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The signal stands for one from outside; the guard notes it and ends the read.
            pthread_kill(reader, SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
        });
        // Whether the signal comes before or during the read, the keys end.
        EXPECT_EQ(keys.nextKey(""), std::nullopt);
        interrupter.join();
        EXPECT_EQ(terminatingSignal(), SIGTERM);
        pipe.write("z");
        EXPECT_EQ(keys.nextKey(""), std::nullopt);
        clearSignals();
    }
    EXPECT_EQ(keys.nextKey(""), Key("z"));
}

TEST(StreamKeys, OnATerminalReadsSingleKeysWithoutEchoAndRestoresTheMode) {
    testing::PseudoTerminal terminal;
    const termios before = terminal.mode();
    ASSERT_NE(before.c_lflag & ICANON, 0U);
    {
        StreamKeys keys(terminal.slave);
        EXPECT_TRUE(keys.onTerminal());
        EXPECT_TRUE(testing::sameMode(terminal.mode(), before));  // untouched until a key is wanted
        terminal.type("y");  // no line end: only a terminal in single-key mode gives it
        EXPECT_EQ(keys.nextKey(""), Key("y"));
        const termios during = terminal.mode();
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0U);
        EXPECT_NE(during.c_lflag & ISIG, 0U);

        terminal.type("\x1b[B\x1b");
        EXPECT_EQ(keys.nextKey(""), scanKey(80));
        EXPECT_EQ(keys.nextKey(""), Key("\x1b"));  // after the short delay, not forever
        terminal.type("\x1bOP");
        EXPECT_EQ(keys.nextKey(""), scanKey(59));
        keys.restore();
        EXPECT_TRUE(testing::sameMode(terminal.mode(), before));
        terminal.type("n");
        EXPECT_EQ(keys.nextKey(""), Key("n"));
    }
    EXPECT_TRUE(testing::sameMode(terminal.mode(), before));
}

TEST(StreamKeys, ClosingDiscardsWhatWasTypedAfterTheLastKeyRead) {
    testing::PseudoTerminal terminal;
    StreamKeys keys(terminal.slave);
    terminal.type("q");
    EXPECT_EQ(keys.nextKey(""), Key("q"));
    terminal.type("echo hi\r");
    // The terminal passes typed bytes on by itself: wait until all of them are there.
    int waiting = 0;
    for (int tries = 0; tries < 500 && waiting < 8; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(ioctl(terminal.slave, FIONREAD, &waiting), 0);
    }
    ASSERT_EQ(waiting, 8);
    keys.close();
    ASSERT_EQ(ioctl(terminal.slave, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);  // nothing left for the shell to run
}

TEST(StreamKeys, KeyWithinGivesUpWhenTheTimePassesAndTakesALaterKeyAfterwards) {
    testing::Pipe pipe;
    StreamKeys keys(pipe.fds[0]);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(keys.keyWithin(60), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_FALSE(keys.inputEnded());
    {
        const testing::LateByte late(pipe.fds[1], std::chrono::milliseconds(50));
        EXPECT_EQ(keys.keyWithin(5000), Key("z"));
    }
    pipe.write("ab");
    EXPECT_EQ(keys.keyWithin(0), Key("a"));  // a key already waiting needs no time
    EXPECT_EQ(keys.nextKey(""), Key("b"));
    pipe.closeWriter();
    EXPECT_EQ(keys.keyWithin(5000), std::nullopt);
    EXPECT_TRUE(keys.inputEnded());
}

TEST(StreamKeys, KeyWithinEndsAtAnEndingSignal) {
    testing::Pipe pipe;
    StreamKeys keys(pipe.fds[0]);
    SignalGuard guard(false);
    raise(SIGTERM);
    {
        const testing::LateByte safetyNet(pipe.fds[1]);
        EXPECT_EQ(keys.keyWithin(10000), std::nullopt);
    }
    EXPECT_EQ(terminatingSignal(), SIGTERM);
    EXPECT_FALSE(keys.inputEnded());
    clearSignals();
}

TEST(StreamKeys, KeyWithinOnATerminalReadsAWholeSequence) {
    testing::PseudoTerminal terminal;
    StreamKeys keys(terminal.slave);
    EXPECT_EQ(keys.keyWithin(30), std::nullopt);
    terminal.type("\x1b[A+");
    EXPECT_EQ(keys.keyWithin(5000), scanKey(72));
    EXPECT_EQ(keys.keyWithin(5000), Key("+"));
}

}  // namespace
}  // namespace quorb
