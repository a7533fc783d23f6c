/*
 * Words a program's messages on standard error and keeps a failed write from passing unnoticed:
 * print() throws, while finish() turns the failure into the exit status.
 */
#include "cli/program.h"

#include <cerrno>
#include <cstdio>

#include "storage/file_error.h"
#include "text/printable.h"

namespace quorb {

int Program::fail(std::string_view message) const {
    const std::string line = name_ + ": " + printable(message) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return kFailed;
}

int Program::failWrite(std::string_view what, int error) const {
    return fail(fileError("write", std::string(what), error != 0 ? error : EIO).what());
}

int Program::refuse(std::string_view message, std::string_view hint) const {
    fail(message);
    std::fputs(std::string(hint).c_str(), stderr);
    return kBadArguments;
}

std::string Program::helpHint() const { return "Try '" + name_ + " --help'.\n"; }

void Program::print(std::FILE* stream, std::string_view text) const {
    // Cleared so that a value left by an earlier call is not reported as the cause of this
    // failure.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() ||
        std::ferror(stream) != 0 || std::fflush(stream) != 0) {
        const int error = errno != 0 ? errno : EIO;
        throw fileError("write", stream == stderr ? "standard error" : "standard output", error);
    }
}

int Program::finish(int status) const {
    errno = 0;
    if (std::ferror(stdout) != 0 || std::fflush(stdout) != 0) {
        // Saved before fclose can change it. It is 0 when the stream's error mark dates from an
        // earlier write, and failWrite() then reports EIO.
        const int error = errno;
        std::fclose(stdout);
        return failWrite("standard output", error);
    }
    errno = 0;
    // Closing can still fail after a good flush, as some file systems report write errors only
    // then.
    if (std::fclose(stdout) != 0) {
        return failWrite("standard output", errno);
    }
    return status;
}

}  // namespace quorb
