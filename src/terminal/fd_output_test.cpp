/*
 * Exercises FdOutput and writeAll against real descriptors: pipes and, where it exists, /dev/full.
 * The tests cover buffering until a flush, the errno and message of a failure, and the wait on a
 * full non-blocking pipe.
 */
#include "terminal/fd_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>

#include "support/pipe.h"

namespace quorb {
namespace {

TEST(FdOutput, KeepsBytesUntilTheFlushThenWritesThemAll) {
    testing::Pipe pipe;
    FdOutput buffer(pipe.fds[1]);
    std::ostream out(&buffer);
    out << "screen " << 1 << '\n';
    EXPECT_FALSE(pipe.readable());
    out.flush();
    EXPECT_TRUE(out.good());
    EXPECT_EQ(pipe.readAll(), "screen 1\n");
    EXPECT_EQ(buffer.failure(), 0);
}

TEST(FdOutput, AFullDeviceFailsTheFlushAndStopsTheWriting) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    FdOutput buffer(full);
    std::ostream out(&buffer);
    // The stream accepts this text because it only reaches the buffer; the device refuses it at
    // the flush, where sync's -1 makes the stream bad.
    out << "the title screen";
    out.flush();
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(buffer.failure(), ENOSPC);
    EXPECT_STREQ(OutputFailed(buffer.failure()).what(),
                 "cannot write standard output: No space left on device");
    close(full);
}

TEST(FdOutput, AClosedPipeFailsWithEpipe) {
    testing::Pipe pipe;
    close(pipe.fds[0]);
    pipe.fds[0] = -1;
    // By default SIGPIPE would end the test process before write could return EPIPE. The earlier
    // handling is put back after the call.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(writeAll(pipe.fds[1], "nobody reads this"), EPIPE);
    std::signal(SIGPIPE, previous);
    EXPECT_STREQ(OutputFailed(0).what(), "cannot write standard output: Input/output error");
}

TEST(FdOutput, WaitsWhileANonBlockingPipeIsFullInsteadOfDroppingBytes) {
    testing::Pipe pipe;
    ASSERT_EQ(fcntl(pipe.fds[1], F_SETFL, O_NONBLOCK), 0);
    const std::string bytes(300000, 'x');  // several times what a pipe holds
    std::string received;
    // The reader has to run beside writeAll: with nobody emptying the pipe, writeAll would wait in
    // poll without end.
    std::thread reader([&] {
        char chunk[4096];
        while (received.size() < bytes.size()) {
            const ssize_t got = read(pipe.fds[0], chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            received.append(chunk, static_cast<std::size_t>(got));
        }
    });
    EXPECT_EQ(writeAll(pipe.fds[1], bytes), 0);
    reader.join();
    EXPECT_EQ(received.size(), bytes.size());
}

}  // namespace
}  // namespace quorb
