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

/// A file written whole or not at all: a temporary file in the target's folder (which
/// shows at once that the folder can be written), renamed over the target by commit().
/// Destroyed uncommitted, it leaves the target as it was. A target that is a device or a
/// pipe is written as it is; one that is a link has the file it names replaced.
class AtomicFile {
  public:
    /// Throws RecordError when the folder cannot take the temporary file.
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// The descriptor to write to.
    int fd() const { return fd_; }
    const std::filesystem::path& target() const { return target_; }
    /// The temporary file's name, for whatever must remove it in a hurry (a signal).
    const std::string& temporary() const { return temporary_; }
    /// Writes all of text; false (errno set) on failure.
    bool write(std::string_view text);
    /// Syncs the file and renames it over the target; throws RecordError, the temporary file
    /// then removed and the target left as it was.
    void commit();
    /// Removes the temporary file; the target stays as it was.
    void abandon();

  private:
    std::filesystem::path target_;
    std::filesystem::path renamed_;  // the file the temporary one replaces
    std::string temporary_;          // empty when writing straight to a device or pipe
    int fd_ = -1;
};

/// Writes text to path whole or not at all (see AtomicFile): a temporary file in the same
/// folder, synced, then renamed over path. On failure the old file (if any) is as it was; throws
/// RecordError.
void writeFileAtomically(const std::filesystem::path& path, std::string_view text);

/// The whole of a file; throws RecordError (missing, a folder, unreadable).
std::string readWholeFile(const std::filesystem::path& path);

/// Writes all of text to fd, again after a signal or a short write; false (errno set) on
/// failure.
bool writeFully(int fd, std::string_view text);

/// Syncs folder itself, so that a name just given in it is kept; an empty path is ".".
void syncFolder(const std::filesystem::path& folder);

/// Reads the rest of an open file into text; the errno of a failed read, or 0.
int readDescriptor(int fd, std::string& text);

/// Makes folder and the folders above it, private to the user (0700 for those it makes);
/// throws RecordError when it cannot (a file in the way, a read-only parent).
void makeFolders(const std::filesystem::path& folder);

}  // namespace quorb
