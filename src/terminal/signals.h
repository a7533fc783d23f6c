#pragma once

#include <termios.h>

#include <csignal>
#include <string_view>

namespace quorb {

/// While it lives, the signals that end a process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
/// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ) are caught by a handler
/// that only notes them, and are held back everywhere but in waitForInput(), so that one
/// arriving at any moment ends the next or current key wait at once: the game ends the
/// normal way, the terminal is restored, and main then ends the program by the signal.
/// Signals the program was started ignoring stay ignored. With catchSuspend, SIGTSTP is noted
/// too (for a raw terminal that no library suspends for us); see suspendNow(). The crash
/// signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS) put back the terminal mode
/// given to armCrashRestore() and then take their course.
class SignalGuard {
  public:
    explicit SignalGuard(bool catchSuspend);
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

    /// Stops holding the ending signals back, so that any that came meanwhile is noted now.
    void admitHeld();

  private:
    bool catchSuspend_;
    bool holding_ = false;
    sigset_t previousMask_{};
};

/// What waitForInput() saw.
enum class InputWait {
    ready,        // bytes (or the end of input) can be read
    ended,        // the other side hung up or the descriptor is unusable; bytes may remain
    timedOut,     // the timeout passed first
    interrupted,  // a signal came: look at terminatingSignal() and suspendRequested()
};

/// Waits until fd can be read, timeoutMilliseconds pass (-1: no limit) or a signal comes.
/// The only place where a SignalGuard lets the ending signals in.
InputWait waitForInput(int fd, int timeoutMilliseconds);

/// The signal that asked the program to end, or 0.
int terminatingSignal();
/// Whether an ending signal came, noted or still held back (for a wait outside the key waits,
/// which must end on one all the same).
bool endingSignalCame();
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

/// Until disarmCrashRestore(), a crash signal sets the terminal on fd back to mode, writes
/// resetBytes (cut at 255 bytes) to fd, and gives fd back the file status flags
/// fileFlags (unless it is -1), before the crash takes its course.
void armCrashRestore(int fd, const termios& mode, std::string_view resetBytes, int fileFlags);
void disarmCrashRestore();

}  // namespace quorb
