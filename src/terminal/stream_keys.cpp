#include "terminal/stream_keys.h"

#include <unistd.h>

#include <cerrno>

#include "terminal/deadline.h"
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

void StreamKeys::readMore(int limitMilliseconds) {
    // A sequence cut off on a terminal waits its short delay even past the limit, which is
    // at most that much late.
    const bool escapeDelay = terminal_ && decoder_.pending();
    switch (waitForInput(fd_, escapeDelay ? kEscapeDelayMilliseconds : limitMilliseconds)) {
        case InputWait::timedOut:
            if (escapeDelay) {
                decoder_.expire();
            }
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

std::optional<Key> StreamKeys::nextKey(std::string_view /*validKeys*/) { return keyWithin(-1); }

std::optional<Key> StreamKeys::keyWithin(int milliseconds) {
    const Deadline deadline(milliseconds);
    enterKeyMode();
    // Bytes already there are read even when no time is left.
    for (bool looked = false;; looked = true) {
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
        const int left = deadline.left();
        if (left == 0 && looked) {
            return std::nullopt;
        }
        readMore(left);
    }
}

}  // namespace quorb
