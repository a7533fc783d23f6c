#include "terminal/stream_keys.h"

#include <unistd.h>

#include <cerrno>

#include "terminal/signals.h"

namespace quorb {

StreamKeys::StreamKeys(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

StreamKeys::~StreamKeys() { close(); }

void StreamKeys::enterKeyMode() {
    if (!terminal_ || keyMode_ || tcgetattr(fd_, &saved_) != 0) {
        return;
    }
    termios keys = saved_;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // ISIG stays: Ctrl-C interrupts
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    armCrashRestore(fd_, saved_, "", -1);
    if (tcsetattr(fd_, TCSADRAIN, &keys) == 0) {
        keyMode_ = true;
        used_ = true;
    } else {
        disarmCrashRestore();
    }
}

void StreamKeys::restore() {
    if (keyMode_) {
        tcsetattr(fd_, TCSADRAIN, &saved_);
        disarmCrashRestore();
        keyMode_ = false;
    }
}

void StreamKeys::close() {
    restore();
    if (used_) {
        tcflush(fd_, TCIFLUSH);
        used_ = false;
    }
}

void StreamKeys::readMore() {
    const bool escapeDelay = terminal_ && decoder_.pending();
    switch (waitForInput(fd_, escapeDelay ? kEscapeDelayMilliseconds : -1)) {
        case InputWait::timedOut:
            decoder_.expire();
            return;
        case InputWait::interrupted:
            return;  // the caller looks at the signal
        case InputWait::ready:
        case InputWait::ended:
            break;
    }
    // One byte at a time, so that input after the last key used is left for others.
    char byte = 0;
    const ssize_t got = read(fd_, &byte, 1);
    if (got == 1) {
        decoder_.feed(std::string_view(&byte, 1));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
        decoder_.finish();
    }
}

std::optional<Key> StreamKeys::nextKey(std::string_view /*validKeys*/) {
    enterKeyMode();
    for (;;) {
        if (terminatingSignal() != 0) {
            return std::nullopt;
        }
        if (suspendRequested()) {
            const bool wasInKeyMode = keyMode_;
            restore();
            suspendNow();
            if (wasInKeyMode) {
                enterKeyMode();
            }
            continue;
        }
        if (std::optional<Key> key = decoder_.next()) {
            return key;
        }
        if (decoder_.exhausted()) {
            return std::nullopt;
        }
        readMore();
    }
}

}  // namespace quorb
