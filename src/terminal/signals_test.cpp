/*
 * Exercises the signal layer with real signals: raised in the test process itself for the noting
 * and waiting, and in the child process of a death test for the crash path. Pipes and a pseudo
 * terminal stand in for the keyboard. The noted signal is global and outlasts a SignalGuard, so
 * tests that cause one call clearSignals() before they finish.
 */
#include "terminal/signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/late_byte.h"
#include "support/pipe.h"
#include "support/pseudo_terminal.h"

namespace quorb {
namespace {

TEST(SignalGuard, HoldsEachEndingSignalUntilTheWaitWhichItThenEnds) {
    const int endingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
    testing::Pipe pipe;  // nothing is ever written to it, but for the safety net
    SignalGuard guard(false);
    for (const int signal : endingSignals) {
        raise(signal);
        // Outside the wait it is held, not lost and not yet noted.
        EXPECT_EQ(terminatingSignal(), 0) << signal;
        // The wait has no time limit, so if the signal failed to end it, the late byte would, and
        // the result would be ready instead of a hanging test.
        const testing::LateByte safetyNet(pipe.fds[1]);
        EXPECT_EQ(waitForInput(pipe.fds[0], -1), InputWait::interrupted) << signal;
        EXPECT_EQ(terminatingSignal(), signal);
        clearSignals();
    }
}

TEST(SignalGuard, AdmittingTheHeldSignalsNotesThem) {
    {
        SignalGuard guard(false);
        raise(SIGUSR2);
        EXPECT_EQ(terminatingSignal(), 0);
        guard.admitHeld();
        EXPECT_EQ(terminatingSignal(), SIGUSR2);
        raise(SIGTERM);  // from now on noted as it comes
        EXPECT_EQ(terminatingSignal(), SIGTERM);
    }
    clearSignals();
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST(SignalGuard, LeavesIgnoredSignalsIgnored) {
    const auto previous = std::signal(SIGUSR1, SIG_IGN);
    {
        testing::Pipe pipe;
        // With a byte already there the unlimited wait returns at once, and the result shows that
        // the ignored signal did not interrupt it.
        ASSERT_EQ(write(pipe.fds[1], "y", 1), 1);
        SignalGuard guard(false);
        raise(SIGUSR1);
        EXPECT_EQ(waitForInput(pipe.fds[0], -1), InputWait::ready);
        EXPECT_EQ(terminatingSignal(), 0);
    }
    std::signal(SIGUSR1, previous);
}

TEST(WaitForInput, TellsReadyTimedOutAndEnded) {
    testing::Pipe pipe;
    EXPECT_EQ(waitForInput(pipe.fds[0], 10), InputWait::timedOut);
    ASSERT_EQ(write(pipe.fds[1], "y", 1), 1);
    EXPECT_EQ(waitForInput(pipe.fds[0], 10), InputWait::ready);
    pipe.closeWriter();
    // The byte written above was never read, so the pipe is both readable and hung up, and the
    // hang-up decides.
    EXPECT_EQ(waitForInput(pipe.fds[0], 10), InputWait::ended);  // a byte remains
}

TEST(SignalGuardDeathTest, ACrashPutsTheTerminalBackAndThenTakesItsCourse) {
    const testing::PseudoTerminal terminal;
    const int slave = terminal.slave;
    const termios before = testing::modeOf(slave);
    EXPECT_EXIT(
        {
            SignalGuard guard(false);
            armCrashRestore(slave, before, "\x1b[?1049l", -1);
            termios keys = before;
            keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
            tcsetattr(slave, TCSANOW, &keys);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // The child changed the mode and died, but the terminal belongs to both processes, so the
    // parent can see what the crash handler left behind.
    EXPECT_TRUE(testing::sameMode(testing::modeOf(slave), before));
    pollfd wanted{terminal.master, POLLIN, 0};
    ASSERT_EQ(poll(&wanted, 1, 5000), 1);
    char bytes[64] = {};
    const ssize_t got = read(terminal.master, bytes, sizeof bytes);
    // A failed read gives -1, which is raised to 0 here and so compares as an empty string instead
    // of becoming a huge length.
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
              "\x1b[?1049l");
}

}  // namespace
}  // namespace quorb
