#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorb {

/// A file operation that failed. what() is one line for the player, "cannot VERB PATH: WHY",
/// as fileError makes it; error() is the errno behind it, or 0 when the reason is in words.
class FileError : public std::runtime_error {
  public:
    FileError(const std::string& message, int error) : std::runtime_error(message), error_(error) {}
    int error() const { return error_; }

  private:
    int error_;
};

/// The one way to report a failed file operation: "cannot " VERB " " PATH ": " and the
/// system's words for error (errno), as in "cannot write scores: No space left on device".
FileError fileError(std::string_view verb, const std::filesystem::path& path, int error);

/// The same, the reason given in words: "cannot read x: not a regular file".
FileError fileError(std::string_view verb, const std::filesystem::path& path,
                    std::string_view reason);

/// Runs operation, and says a failure of it again as "cannot VERB PATH: WHY" with its errno;
/// one whose reason is in words passes as it is.
template <typename Operation>
auto rephrased(std::string_view verb, const std::filesystem::path& path, Operation&& operation) {
    try {
        return operation();
    } catch (const FileError& failure) {
        if (failure.error() == 0) {
            throw;
        }
        throw fileError(verb, path, failure.error());
    }
}

}  // namespace quorb
