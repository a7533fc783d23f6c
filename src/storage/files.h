#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace quorb {

/// A file written whole or not at all: a temporary file in the target's folder (which shows at
/// once that the folder can be written), renamed over the target by commit(). Destroyed
/// uncommitted, it leaves the target as it was. A target that is a device or a pipe is written
/// as it is; one that is a link has the file it names replaced. Every failure throws FileError
/// naming the target.
class AtomicFile {
  public:
    AtomicFile(FileSystem& files, std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    /// The temporary file's name, for whatever must remove it in a hurry (a signal); empty
    /// when writing straight to a device or a pipe.
    const std::string& temporary() const { return temporary_; }
    /// Writes all of text.
    void write(std::string_view text);
    /// Syncs the file and renames it over the target; on failure the temporary file is removed
    /// and the target left as it was.
    void commit();
    /// Removes the temporary file; the target stays as it was.
    void abandon();

  private:
    FileSystem& files_;
    std::filesystem::path target_;
    std::filesystem::path renamed_;  // the file the temporary one replaces
    std::string temporary_;
    std::unique_ptr<OpenFile> file_;
};

/// The hidden name of a file that stands beside one of that name until it is whole: "." NAME
/// SUFFIX, as ".scores.XXXXXX".
std::string hiddenName(std::string_view name, std::string_view suffix);

/// Writes text to path whole or not at all (see AtomicFile); throws FileError.
void writeFileAtomically(FileSystem& files, const std::filesystem::path& path,
                         std::string_view text);

/// The whole of a regular file of at most `most` bytes; throws FileError (missing, a folder, a
/// device or a pipe, unreadable, larger: EFBIG).
std::string readWholeFile(FileSystem& files, const std::filesystem::path& path,
                          std::size_t most = std::numeric_limits<std::size_t>::max());

/// The rest of an open file, named path, when it is a regular file; throws FileError as
/// readWholeFile does.
std::string readRegularFile(OpenFile& file, const std::filesystem::path& path,
                            std::size_t most = std::numeric_limits<std::size_t>::max());

/// Makes folder and the folders above it, private to the user (0700 for those it makes), and
/// checks that folder and the `own` - 1 folders above it are the user's own (see
/// ownershipProblem), so that no one else can put a link in their way or swap them; throws
/// FileError when it cannot (a file in the way, a read-only parent) or when one is not.
void makeFolders(FileSystem& files, const std::filesystem::path& folder, std::size_t own = 1);

/// Throws FileError "cannot use the folder PATH: WHY" unless folder is the user's own (see
/// ownershipProblem).
void requireOwnFolder(FileSystem& files, const std::filesystem::path& folder);

/// Why a file or folder found where the program keeps its own (lstat's `found`) must not be
/// trusted: a link, not of the kind `wanted`, another user's, or writable by its group or by
/// all. Nothing when it may be used.
std::optional<std::string> ownershipProblem(const FileStatus& found, FileStatus::Kind wanted,
                                            std::uint32_t user);

/// Opens a file of the program's own folders to read (OpenMode::readOwn) or to append
/// (OpenMode::append), refusing with FileError "cannot VERB PATH: WHY" one that ownershipProblem
/// finds fault with; a pipe is refused without waiting on it.
std::unique_ptr<OpenFile> openOwn(FileSystem& files, const std::filesystem::path& path,
                                  OpenMode mode, std::string_view verb);

/// How a program waits for a lock that another holds: quietly for kLockPatience, then saying
/// so once, until the lock comes or givenUp says to stop (an ending signal came).
struct LockWait {
    std::function<void(const std::string&)> say;  ///< one line for the player; unset: silent
    std::function<bool()> givenUp;                ///< unset: never
};
inline constexpr std::chrono::milliseconds kLockPatience{1500};

/// Locks file, waiting as `wait` says; throws FileError (in words) when it gives up.
void lockPatiently(FileSystem& files, OpenFile& file, LockKind kind, const LockWait& wait);

}  // namespace quorb
