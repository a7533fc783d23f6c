#pragma once

namespace quorb {

/// While it lives, the signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
/// SIGPIPE) are caught by a handler that only notes them, without restarting system calls:
/// a blocked key read returns, the game ends the normal way, the terminal is restored, and
/// main then ends the program by the signal. Signals the program was started ignoring stay
/// ignored. With catchSuspend, SIGTSTP is noted too (for a raw terminal that no library
/// suspends for us); see suspendNow().
class SignalGuard {
  public:
    explicit SignalGuard(bool catchSuspend);
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

  private:
    bool catchSuspend_;
};

/// The signal that asked the program to end, or 0.
int terminatingSignal();
/// True when SIGTSTP was noted and not yet acted on.
bool suspendRequested();
/// Stops the process as SIGTSTP would (the caller has restored the terminal) and returns
/// once it is continued, with the suspend request cleared.
void suspendNow();
/// Forgets any noted signal (for tests).
void clearSignals();
/// Flushes standard output and ends the program by signal with its default action, so the
/// shell sees how it ended; returns only if that is impossible, never in practice.
[[noreturn]] void endBySignal(int signal);

}  // namespace quorb
