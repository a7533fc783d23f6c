#pragma once

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quorb::testing {

/// A pipe whose two ends close with it; fds[0] reads, fds[1] writes.
struct Pipe {
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        closeReader();
        closeWriter();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    /// Writes all of bytes into the pipe, failing the test if it cannot.
    void write(std::string_view bytes) const {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeWriter() { closeEnd(fds[1]); }
    void closeReader() { closeEnd(fds[0]); }
    /// Whether a read would find bytes (or the end) at once.
    bool readable() const {
        pollfd wanted{fds[0], POLLIN, 0};
        return poll(&wanted, 1, 0) == 1;
    }
    /// Every byte the pipe holds now, without waiting for more.
    std::string readAll() const {
        std::string bytes;
        char chunk[4096];
        while (readable()) {
            const ssize_t got = read(fds[0], chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    int fds[2] = {-1, -1};

  private:
    static void closeEnd(int& fd) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
};

}  // namespace quorb::testing
