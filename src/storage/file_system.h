#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorb {

/// What a path is, as stat (following links) or lstat (not) says.
struct FileStatus {
    enum class Kind : std::uint8_t {
        missing,  ///< nothing of that name
        regular,  ///< a plain file
        folder,   ///< a directory
        link,     ///< a symbolic link (only when links are not followed)
        other,    ///< a device, a pipe or a socket
    };
    Kind kind = Kind::missing;
    std::uint32_t mode = 0;   ///< the permission bits, as 0644
    std::uint32_t owner = 0;  ///< the user id of its owner
    std::uint32_t group = 0;  ///< the group id it belongs to
    std::uint64_t size = 0;   ///< in bytes
};

/// How a file is opened.
/// Only read follows a link at the end of the path: the others open what is there, so that a
/// link planted in the program's folders cannot send a write elsewhere (ELOOP). No open waits
/// on a pipe: one without a reader or writer fails (ENXIO) or is read as empty.
enum class OpenMode : std::uint8_t {
    read,           ///< to read a file the user named
    readOwn,        ///< to read a file of the program's own folders
    append,         ///< to add to its end, made (mode 0644) when missing
    createNew,      ///< to write a file that must not exist yet, made private (mode 0600)
    writeExisting,  ///< to write an existing file as it is (a device, a pipe); links followed
    /// to read and add to the end of a file that must exist (never made); no link followed
    appendExisting,
};

/// A lock on a whole file, held until the file is closed.
enum class LockKind : std::uint8_t { shared, exclusive };

/// An open file of a FileSystem; closed when destroyed. Every failure throws FileError.
class OpenFile {
  public:
    virtual ~OpenFile() = default;
    /// The path it was opened by, which its errors name.
    virtual const std::filesystem::path& path() const = 0;
    /// Writes all of text, again after a short write or a signal.
    virtual void write(std::string_view text) = 0;
    /// Writes text in one call, so that no signal can leave part of it (again only when a
    /// signal came before a byte was written); how much of it went, fewer on a full disk.
    virtual std::size_t writeOnce(std::string_view text) = 0;
    /// Reads what comes next into buffer, again after a signal; 0 at the end.
    virtual std::size_t readSome(std::span<char> buffer) = 0;
    /// The rest of the file, read to its end; more than `most` bytes fail (EFBIG) before more
    /// than a piece beyond them is held.
    std::string readAll(std::size_t most = std::numeric_limits<std::size_t>::max());
    /// The last byte of the file; nothing when it is empty.
    virtual std::optional<char> lastByte() = 0;
    /// Makes what was written durable.
    virtual void sync() = 0;
    /// Locks the file, waiting for other holders when `wait`; without it, false when another
    /// holds it.
    virtual bool lock(LockKind kind, bool wait) = 0;
    /// What the open file is (fstat).
    virtual FileStatus status() = 0;
    /// Sets its permission bits.
    virtual void setMode(std::uint32_t mode) = 0;
    /// Closes it, saying when the close fails (a full disk may show only then); the lock goes.
    virtual void close() = 0;
};

/// The file operations of the records, so that they run on the real disk or, in tests, on an
/// in-memory one that can be made to fail. Every failure throws FileError unless it says
/// otherwise.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual std::unique_ptr<OpenFile> open(const std::filesystem::path& path, OpenMode mode) = 0;
    /// Makes a new private file (mode 0600) of a name made from pattern, whose last six
    /// characters, "XXXXXX", are replaced to make it unique; pattern becomes that name.
    virtual std::unique_ptr<OpenFile> createUnique(std::filesystem::path& pattern) = 0;
    /// What path is, links followed (stat). Never throws: what cannot be looked at is missing.
    FileStatus status(const std::filesystem::path& path) { return statusOf(path, true); }
    /// What path itself is, a link not followed (lstat); never throws.
    FileStatus linkStatus(const std::filesystem::path& path) { return statusOf(path, false); }
    /// The path with every link followed; nothing when it cannot be resolved.
    virtual std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) = 0;
    /// Renames from to to, replacing what to was.
    virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    /// Gives the file from a second name, to; fails (EEXIST) when to exists.
    virtual void link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    /// Removes a file; false when it could not be (it is then left as it was).
    virtual bool remove(const std::filesystem::path& path) noexcept = 0;
    /// Makes a folder private to the user (mode 0700); one that exists already is no failure.
    virtual void makeFolder(const std::filesystem::path& path) = 0;
    /// The names in a folder, in no order; none when it cannot be read.
    virtual std::vector<std::string> list(const std::filesystem::path& folder) = 0;
    /// Makes the names just given in folder durable; a failure is not reported.
    virtual void syncFolder(const std::filesystem::path& folder) noexcept = 0;

    /// This process's id, which names the files it is writing.
    virtual long processId() = 0;
    /// The user the program runs as (the effective user id), who must own its files.
    virtual std::uint32_t userId() = 0;
    /// Waits a while, less when a signal comes.
    virtual void nap(std::chrono::milliseconds time) = 0;

  protected:
    /// status() and linkStatus(), as each file system finds them.
    virtual FileStatus statusOf(const std::filesystem::path& path, bool followLinks) = 0;
};

}  // namespace quorb
