#pragma once

#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

#include "storage/file_error.h"

namespace quorb {

/// Thrown when standard output cannot be written; what() says why, in one line, as every
/// failed file operation is said.
class OutputFailed : public FileError {
  public:
    /// error is the errno of the failed write; 0 (unknown) is taken as EIO.
    explicit OutputFailed(int error);
};

/// Writes all of bytes to fd, going on after a partial write or an interrupted one and
/// waiting while a non-blocking fd is full. Returns 0, or the errno of the failure.
int writeAll(int fd, std::string_view bytes);

/// An output buffer over a file descriptor: bytes are kept until a flush, then written by
/// writeAll, so a flushed screen leaves in one write() where the descriptor takes it all.
/// After the first failure nothing more is written and the stream's flush fails.
class FdOutput : public std::streambuf {
  public:
    explicit FdOutput(int fd) : fd_(fd) {}

    /// The errno of the first failed write, or 0.
    int failure() const { return failure_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

  private:
    // More than this is written out at once, so that output between flushes stays small.
    static constexpr std::size_t kMaxPending = 1 << 16;

    int fd_;
    std::string pending_;
    int failure_ = 0;
};

}  // namespace quorb
