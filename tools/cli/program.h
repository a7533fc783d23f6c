#pragma once

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "storage/files.h"

namespace quorb {

/// The exit statuses the programs share.
inline constexpr int kSucceeded = 0;
inline constexpr int kFailed = 1;        ///< something could not be done; one line says what
inline constexpr int kBadArguments = 2;  ///< the command line was refused

/// How a program speaks to its user: its name, given once, before each line it says on standard
/// error, and the check of standard output at its end.
class Program {
  public:
    explicit Program(std::string_view name) : name_(name) {}

    std::string_view name() const { return name_; }
    /// Says "NAME: message" on standard error, the message made printable; returns kFailed.
    int fail(std::string_view message) const;
    /// fail() for an output that could not be written: "cannot write WHAT: " and the words
    /// for error (errno; 0 is taken as EIO).
    int failWrite(std::string_view what, int error) const;
    /// Says "NAME: message" and then hint (the usage lines, or "Try 'NAME --help'."), for a
    /// refused command line; returns kBadArguments.
    int refuse(std::string_view message, std::string_view hint) const;
    /// "Try 'NAME --help'.\n"
    std::string helpHint() const;
    /// Writes text to stream (standard output or error) and flushes it; throws FileError
    /// naming the stream when it cannot.
    void print(std::FILE* stream, std::string_view text) const;
    /// How the program waits for a lock another program holds: saying so with fail() after a
    /// moment; an interrupt ends it as it ends the program. Only while the program lives.
    LockWait lockWait() const {
        return LockWait{[this](const std::string& line) { fail(line); }, nullptr};
    }
    /// Flushes and closes standard output, once everything is written: status when all of it
    /// went out, else kFailed after saying that standard output could not be written.
    int finish(int status) const;

    /// Runs body, the whole program: what it returns is the exit status; an exception it throws
    /// (out of memory, a failure nobody caught) is said in one line and ends it with kFailed.
    template <typename Body>
    int run(Body&& body) const {
        try {
            return body();
        } catch (const std::exception& failure) {
            return fail(failure.what());
        } catch (...) {
            return fail("unexpected failure");
        }
    }

  private:
    std::string name_;
};

}  // namespace quorb
