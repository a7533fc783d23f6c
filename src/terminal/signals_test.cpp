#include "terminal/signals.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/late_byte.h"

namespace quorb {
namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        close(fds[0]);
        close(fds[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int fds[2] = {-1, -1};
};

TEST(SignalGuard, HoldsEachEndingSignalUntilTheWaitWhichItThenEnds) {
    const int endingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
    Pipe pipe;  // nothing is ever written to it, but for the safety net
    SignalGuard guard(false);
    for (const int signal : endingSignals) {
        raise(signal);
        // Outside the wait it is held, not lost and not yet noted.
        EXPECT_EQ(terminatingSignal(), 0) << signal;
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
        Pipe pipe;
        ASSERT_EQ(write(pipe.fds[1], "y", 1), 1);
        SignalGuard guard(false);
        raise(SIGUSR1);
        EXPECT_EQ(waitForInput(pipe.fds[0], -1), InputWait::ready);
        EXPECT_EQ(terminatingSignal(), 0);
    }
    std::signal(SIGUSR1, previous);
}

TEST(WaitForInput, TellsReadyTimedOutAndEnded) {
    Pipe pipe;
    EXPECT_EQ(waitForInput(pipe.fds[0], 10), InputWait::timedOut);
    ASSERT_EQ(write(pipe.fds[1], "y", 1), 1);
    EXPECT_EQ(waitForInput(pipe.fds[0], 10), InputWait::ready);
    close(pipe.fds[1]);
    pipe.fds[1] = -1;
    EXPECT_EQ(waitForInput(pipe.fds[0], 10), InputWait::ended);  // a byte remains
}

termios modeOf(int fd) {
    termios mode{};
    EXPECT_EQ(tcgetattr(fd, &mode), 0);
    return mode;
}

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

TEST(SignalGuardDeathTest, ACrashPutsTheTerminalBackAndThenTakesItsCourse) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const termios before = modeOf(slave);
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
    EXPECT_TRUE(sameMode(modeOf(slave), before));
    pollfd wanted{master, POLLIN, 0};
    ASSERT_EQ(poll(&wanted, 1, 5000), 1);
    char bytes[64] = {};
    const ssize_t got = read(master, bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
              "\x1b[?1049l");
    close(slave);
    close(master);
}

}  // namespace
}  // namespace quorb
