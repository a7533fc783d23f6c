#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorb {

/// A file or folder of recordings or scores that could not be read or written; what() is
/// one line naming it and why, for the player.
class RecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Writes text to path whole or not at all: a temporary file in the same folder, synced,
/// then renamed over path. On failure the old file (if any) is as it was; throws RecordError.
void writeFileAtomically(const std::filesystem::path& path, std::string_view text);

/// The whole of a file; throws RecordError (missing, a folder, unreadable).
std::string readWholeFile(const std::filesystem::path& path);

/// Reads the rest of an open file into text; the errno of a failed read, or 0.
int readDescriptor(int fd, std::string& text);

/// Makes folder and the folders above it, private to the user (0700 for those it makes);
/// throws RecordError when it cannot (a file in the way, a read-only parent).
void makeFolders(const std::filesystem::path& folder);

}  // namespace quorb
