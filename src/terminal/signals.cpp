/*
 * Turns signals that come at any moment into a flag that ordinary code reads between key waits.
 * While a SignalGuard holds them back, the ending signals stay blocked except during the ppoll()
 * in waitForInput(), so noting one and ending the wait happen together. A caller then asks
 * terminatingSignal() or suspendRequested() and can act through endBySignal() or suspendNow().
 * Crash signals take a separate way: their handler uses what armCrashRestore() stored beforehand,
 * then hands over to the action that was there before. Both ways share the one global, state.
 */
#include "terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <iostream>

namespace quorb {

namespace {

constexpr std::array<int, 12> kEndingSignals{SIGINT,    SIGTERM, SIGHUP,  SIGQUIT,
                                             SIGPIPE,   SIGUSR1, SIGUSR2, SIGALRM,
                                             SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
constexpr std::array<int, 6> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

// What a crash handler needs to give the terminal back; filled in before it is armed.
struct CrashRestore {
    volatile std::sig_atomic_t armed = 0;
    int fd = -1;
    termios mode{};
    std::array<char, 256> bytes{};
    std::size_t length = 0;
    int fileFlags = -1;
};

// The terminal layer's signal state, the program's one global: a signal handler can reach
// nothing else. Only the handlers write `caught` and `crash.armed` asynchronously.
struct SignalState {
    volatile std::sig_atomic_t caught = 0;
    bool holding = false;  // a SignalGuard holds the ending signals back outside the wait
    sigset_t waitMask{};   // the mask waitForInput() waits under while holding
    CrashRestore crash;
    std::array<struct sigaction, kCrashSignals.size()> previousCrash{};
};

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
SignalState state;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void noteSignal(int signal) {
    // A request to end outranks a request to suspend, and is never overwritten by one.
    if (signal != SIGTSTP) {
        // A later ending signal replaces an earlier one: SIGUSR2 followed by SIGTERM leaves
        // SIGTERM.
        state.caught = signal;
    } else if (state.caught == 0) {
        state.caught = SIGTSTP;
    }
}

// Only async-signal-safe calls from here on.
extern "C" void restoreAndCrash(int signal, siginfo_t* info, void* /*context*/) {
    CrashRestore& crash = state.crash;
    if (crash.armed != 0) {
        // Disarmed before the work starts, so that a second crash signal during the restore skips
        // it and goes straight to its previous action.
        crash.armed = 0;
        tcsetattr(crash.fd, TCSANOW, &crash.mode);
        std::size_t written = 0;
        while (written < crash.length) {
            const ssize_t n = write(crash.fd, crash.bytes.data() + written, crash.length - written);
            if (n <= 0) {
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        if (crash.fileFlags != -1) {
            fcntl(crash.fd, F_SETFL, crash.fileFlags);
        }
    }
    // Back to the action before ours: the default, or a sanitizer's report.
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (kCrashSignals[i] == signal) {
            sigaction(signal, &state.previousCrash[i], nullptr);
        }
    }
    // A fault comes again when the instruction is retried; a sent signal must be sent again.
    // It stays pending until this handler returns.
    if (info == nullptr || info->si_code <= 0) {
        raise(signal);
    }
}

bool ignored(int signal) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    return (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
}

// The result tells the guard whether to hold the signal back: an ignored one keeps its action and
// stays out of the blocked set.
bool catchSignal(int signal) {
    if (ignored(signal)) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait that lets the signal in must return
    sigaction(signal, &action, nullptr);
    return true;
}

void releaseSignal(int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    // Only a handler that is still noteSignal is replaced, so a signal left ignored, or one given
    // another handler since, keeps its action.
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == noteSignal) {
        std::signal(signal, SIG_DFL);
    }
}

void catchCrashes() {
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        struct sigaction& previous = state.previousCrash[i];
        sigaction(kCrashSignals[i], nullptr, &previous);
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_sigaction = restoreAndCrash;
        sigemptyset(&action.sa_mask);
        // SA_ONSTACK lets the handler run on an alternate stack if the thread has set one up,
        // which a crash by stack overflow needs.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigaction(kCrashSignals[i], &action, nullptr);
    }
}

void releaseCrashes() {
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        struct sigaction current {};
        sigaction(kCrashSignals[i], nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == restoreAndCrash) {
            sigaction(kCrashSignals[i], &state.previousCrash[i], nullptr);
        }
    }
}

}  // namespace

SignalGuard::SignalGuard(bool catchSuspend) : catchSuspend_(catchSuspend) {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kEndingSignals) {
        if (catchSignal(signal)) {
            sigaddset(&held, signal);
        }
    }
    if (catchSuspend_ && catchSignal(SIGTSTP)) {
        sigaddset(&held, SIGTSTP);
    }
    catchCrashes();
    sigprocmask(SIG_BLOCK, &held, &previousMask_);
    // The wait uses the mask from before the guard, not an empty one, so signals that were already
    // blocked then stay blocked during the wait too.
    state.waitMask = previousMask_;
    state.holding = true;
    holding_ = true;
}

SignalGuard::~SignalGuard() {
    // Must come before the handlers are released: a held signal is delivered here and merely
    // noted, whereas under the default action it would end the process.
    admitHeld();
    disarmCrashRestore();
    releaseCrashes();
    for (const int signal : kEndingSignals) {
        releaseSignal(signal);
    }
    if (catchSuspend_) {
        releaseSignal(SIGTSTP);
    }
}

void SignalGuard::admitHeld() {
    if (holding_) {
        state.holding = false;
        holding_ = false;
        sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    }
}

InputWait waitForInput(int fd, int timeoutMilliseconds) {
    pollfd wanted{fd, POLLIN, 0};
    int ready = 0;
    if (state.holding) {
        // Splits the milliseconds for ppoll(): 1500 gives 1 second and 500000000 nanoseconds. For
        // a negative timeout this value is not used, as a null pointer means no limit.
        timespec limit{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000000L};
        // ppoll() changes the mask and starts waiting in one step. With a separate unblocking
        // call, a signal could be noted just before the wait began, and the wait would then sleep
        // on.
        ready = ppoll(&wanted, 1, timeoutMilliseconds < 0 ? nullptr : &limit, &state.waitMask);
    } else {
        ready = poll(&wanted, 1, timeoutMilliseconds);
    }
    if (ready < 0) {
        return errno == EINTR ? InputWait::interrupted : InputWait::ended;
    }
    if (ready == 0) {
        return InputWait::timedOut;
    }
    // Tested before readiness, so a pipe whose writer has closed counts as ended even while POLLIN
    // is set for bytes still in it.
    if ((wanted.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return InputWait::ended;
    }
    return InputWait::ready;
}

int terminatingSignal() {
    // One read into a local, so that a handler running between the comparison and the return
    // cannot change the answer.
    const int signal = state.caught;
    return signal == SIGTSTP ? 0 : signal;
}

bool endingSignalCame() {
    if (terminatingSignal() != 0) {
        return true;
    }
    // A signal that is held back has not reached noteSignal yet, so it shows up only in the set of
    // pending signals.
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0) {
        return false;
    }
    return std::any_of(kEndingSignals.begin(), kEndingSignals.end(),
                       [&pending](int signal) { return sigismember(&pending, signal) == 1; });
}

bool suspendRequested() { return state.caught == SIGTSTP; }

void suspendNow() {
    struct sigaction ours {};
    sigaction(SIGTSTP, nullptr, &ours);
    std::signal(SIGTSTP, SIG_DFL);
    if (state.caught == SIGTSTP) {
        state.caught = 0;
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigset_t previous;
    // The stop needs both the default action and an unblocked SIGTSTP. Execution goes on after
    // raise() once the process is continued; the mask is put back before the handler, so while a
    // guard holds SIGTSTP back, a new one waits until it can be noted again.
    sigprocmask(SIG_UNBLOCK, &set, &previous);
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

void clearSignals() { state.caught = 0; }

void endBySignal(int signal) {
    // Death by a signal runs no exit handlers, so buffered output has to be written out first.
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Reached only if raise() comes back; the status follows the shell's convention, for example
    // 143 for SIGTERM, which is 15.
    _exit(128 + signal);
}

void armCrashRestore(int fd, const termios& mode, std::string_view resetBytes, int fileFlags) {
    CrashRestore& crash = state.crash;
    crash.armed = 0;
    crash.fd = fd;
    crash.mode = mode;
    // The copy lives in the global, so the caller's bytes need not outlast the call. At most 255
    // of the 256 places are used: 300 bytes are cut to 255.
    crash.length = std::min(resetBytes.size(), crash.bytes.size() - 1);
    std::copy_n(resetBytes.data(), crash.length, crash.bytes.data());
    crash.fileFlags = fileFlags;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // all of it is in place first
    crash.armed = 1;
}

void disarmCrashRestore() { state.crash.armed = 0; }

}  // namespace quorb
