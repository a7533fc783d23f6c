#include "terminal/signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <iostream>

namespace quorb {

namespace {

// The program's one global: a signal handler can reach nothing else.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
volatile std::sig_atomic_t caughtSignal = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

constexpr std::array<int, 5> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

extern "C" void noteSignal(int signal) {
    // A request to end outranks a request to suspend, and is never overwritten by one.
    if (signal != SIGTSTP) {
        caughtSignal = signal;
    } else if (caughtSignal == 0) {
        caughtSignal = SIGTSTP;
    }
}

void catchSignal(int signal) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the blocked key read must return
    sigaction(signal, &action, nullptr);
}

void releaseSignal(int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == noteSignal) {
        std::signal(signal, SIG_DFL);
    }
}

}  // namespace

SignalGuard::SignalGuard(bool catchSuspend) : catchSuspend_(catchSuspend) {
    for (const int signal : kEndingSignals) {
        catchSignal(signal);
    }
    if (catchSuspend_) {
        catchSignal(SIGTSTP);
    }
}

SignalGuard::~SignalGuard() {
    for (const int signal : kEndingSignals) {
        releaseSignal(signal);
    }
    if (catchSuspend_) {
        releaseSignal(SIGTSTP);
    }
}

int terminatingSignal() {
    const int signal = caughtSignal;
    return signal == SIGTSTP ? 0 : signal;
}

bool suspendRequested() { return caughtSignal == SIGTSTP; }

void suspendNow() {
    struct sigaction ours {};
    sigaction(SIGTSTP, nullptr, &ours);
    std::signal(SIGTSTP, SIG_DFL);
    if (caughtSignal == SIGTSTP) {
        caughtSignal = 0;
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

void clearSignals() { caughtSignal = 0; }

void endBySignal(int signal) {
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace quorb
