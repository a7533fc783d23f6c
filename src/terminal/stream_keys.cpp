#include "terminal/stream_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/signals.h"

namespace quorb {

StreamKeys::StreamKeys(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

StreamKeys::~StreamKeys() { restore(); }

void StreamKeys::enterKeyMode() {
    if (!terminal_ || keyMode_ || tcgetattr(fd_, &saved_) != 0) {
        return;
    }
    termios keys = saved_;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // ISIG stays: Ctrl-C interrupts
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSADRAIN, &keys) == 0) {
        keyMode_ = true;
    }
}

void StreamKeys::restore() {
    if (keyMode_) {
        tcsetattr(fd_, TCSADRAIN, &saved_);
        keyMode_ = false;
    }
}

void StreamKeys::readMore() {
    if (terminal_ && decoder_.pending()) {
        pollfd wanted{fd_, POLLIN, 0};
        const int ready = poll(&wanted, 1, kEscapeDelayMilliseconds);
        if (ready == 0) {
            decoder_.expire();
            return;
        }
        if (ready < 0 && errno == EINTR) {
            return;  // the caller looks at the signal
        }
    }
    // One byte at a time, so that input after the last key used is left for others.
    char byte = 0;
    const ssize_t got = read(fd_, &byte, 1);
    if (got == 1) {
        decoder_.feed(std::string_view(&byte, 1));
    } else if (got == 0 || errno != EINTR) {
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
