/*
 * Carries buffered stream output to a file descriptor and keeps the errno of a failed write.
 * Single characters and strings both gather in pending_ through xsputn; sync hands them to
 * writeAll and stores its result in failure_, after which further output is refused.
 */
#include "terminal/fd_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorb {

OutputFailed::OutputFailed(int error)
    : FileError(fileError("write", "standard output", error != 0 ? error : EIO)) {}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            // After a partial write only the tail is left: 3 of 10 bytes taken leaves 7 for the
            // next round.
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written == 0) {
            return EIO;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Left non-blocking by another program: wait until it takes more.
            pollfd wanted{fd, POLLOUT, 0};
            if (poll(&wanted, 1, -1) < 0 && errno != EINTR) {
                return errno;
            }
            continue;
        }
        return errno;
    }
    return 0;
}

FdOutput::int_type FdOutput::overflow(int_type c) {
    // A call with eof has no character to store; not_eof reports success, since eof would mean
    // failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize FdOutput::xsputn(const char* bytes, std::streamsize count) {
    if (failure_ != 0) {
        return 0;
    }
    pending_.append(bytes, static_cast<std::size_t>(count));
    if (pending_.size() > kMaxPending && sync() != 0) {
        return 0;
    }
    return count;
}

int FdOutput::sync() {
    if (failure_ == 0) {
        failure_ = writeAll(fd_, pending_);
    }
    // Cleared after a failure too: failure_ stays set, so these bytes would not be sent later.
    pending_.clear();
    return failure_ == 0 ? 0 : -1;
}

}  // namespace quorb
