/*
 * Carries out file operations through POSIX calls and turns many of their failures into exceptions
 * that fileError builds from a path and errno. Opening or creating a file gives a RealOpenFile,
 * which owns the descriptor from then on and does the reading, writing, locking and syncing.
 * Renames, links and removals work on paths instead. Some failures come back more quietly: a
 * status by path is then a default FileStatus, a listing is empty, and syncFolder tells nobody.
 */
#include "storage/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>
#include <vector>

#include "storage/file_error.h"

namespace quorb {

namespace {

FileStatus statusOfInfo(const struct stat& info) {
    FileStatus status;
    if (S_ISREG(info.st_mode)) {
        status.kind = FileStatus::Kind::regular;
    } else if (S_ISDIR(info.st_mode)) {
        status.kind = FileStatus::Kind::folder;
    } else if (S_ISLNK(info.st_mode)) {
        status.kind = FileStatus::Kind::link;
    } else {
        status.kind = FileStatus::Kind::other;
    }
    // The mask keeps the permission, set-id and sticky bits and drops the file type, which kind
    // already holds: 0100644 becomes 0644.
    status.mode = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    status.size = static_cast<std::uint64_t>(info.st_size);
    return status;
}

// One open descriptor; `shown` is the path its errors name.
class RealOpenFile : public OpenFile {
  public:
    RealOpenFile(int fd, std::filesystem::path shown) : fd_(fd), shown_(std::move(shown)) {}
    // A failure to close goes unreported here, so a caller who must know about it calls close()
    // first.
    ~RealOpenFile() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would give one descriptor two owners, and the second close could hit a number already
    // in use for another file.
    RealOpenFile(const RealOpenFile&) = delete;
    RealOpenFile& operator=(const RealOpenFile&) = delete;

    const std::filesystem::path& path() const override { return shown_; }

    // The system may take only part of the text: if 4 of 10 bytes go, the loop sends the other 6.
    // When a later round throws, the bytes written before it stay in the file.
    void write(std::string_view text) override {
        while (!text.empty()) {
            const ssize_t written = ::write(fd_, text.data(), text.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw fileError("write", shown_, errno);
            }
            text.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Makes one successful write and gives its count, which may be less than the text's size; the
    // rest is the caller's to send.
    std::size_t writeOnce(std::string_view text) override {
        for (;;) {
            const ssize_t written = ::write(fd_, text.data(), text.size());
            if (written >= 0) {
                return static_cast<std::size_t>(written);
            }
            if (errno != EINTR) {
                throw fileError("write", shown_, errno);
            }
        }
    }

    // For a buffer with room, 0 means the end of the file.
    std::size_t readSome(std::span<char> buffer) override {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                throw fileError("read", shown_, errno);
            }
        }
    }

    // With a size of 5 it reads the byte at offset 4. pread leaves the file position alone, but
    // needs a descriptor open for reading; on a write-only one the answer is nothing.
    std::optional<char> lastByte() override {
        const FileStatus info = status();
        char last = '\0';
        if (info.size == 0 || ::pread(fd_, &last, 1, static_cast<off_t>(info.size - 1)) != 1) {
            return std::nullopt;
        }
        return last;
    }

    void sync() override {
        if (::fsync(fd_) != 0) {
            throw fileError("write", shown_, errno);
        }
    }

    // False means only that a conflicting lock is held and wait was not asked for; other errors
    // throw. A flock lock belongs to the open file, so two separate opens conflict even within one
    // process, and closing the file gives the lock up.
    bool lock(LockKind kind, bool wait) override {
        const int operation = (kind == LockKind::shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
        while (::flock(fd_, operation) != 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EWOULDBLOCK && !wait) {
                return false;
            }
            throw fileError("lock", shown_, errno);
        }
        return true;
    }

    FileStatus status() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            throw fileError("read", shown_, errno);
        }
        return statusOfInfo(info);
    }

    void setMode(std::uint32_t mode) override {
        if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
            throw fileError("write", shown_, errno);
        }
    }

    void close() override {
        // The member is cleared before the call, so that even when this throws the destructor does
        // not close the same number again. A second close() does nothing.
        const int fd = fd_;
        fd_ = -1;
        if (fd >= 0 && ::close(fd) != 0) {
            throw fileError("write", shown_, errno);
        }
    }

  private:
    int fd_;
    std::filesystem::path shown_;
};

}  // namespace

std::unique_ptr<OpenFile> RealFileSystem::open(const std::filesystem::path& path, OpenMode mode) {
    // Non-blocking only to open: a pipe without the other end fails or reads as empty at once.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    mode_t made = 0;
    switch (mode) {
        case OpenMode::read:
            flags |= O_RDONLY;
            break;
        case OpenMode::readOwn:
            flags |= O_RDONLY | O_NOFOLLOW;
            break;
        case OpenMode::append:
            // lastByte needs the read access in O_RDWR; O_APPEND puts each write at the end,
            // wherever the position is.
            flags |= O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW;
            made = 0644;
            break;
        case OpenMode::createNew:
            // With O_EXCL the open fails if the name is taken, even by a symbolic link, so an
            // existing file is not overwritten.
            flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
            made = 0600;
            break;
        case OpenMode::writeExisting:
            flags |= O_WRONLY;
            break;
        case OpenMode::appendExisting:
            flags |= O_RDWR | O_APPEND | O_NOFOLLOW;
            break;
    }
    // The mode in made counts only when O_CREAT makes the file, and the process's umask can take
    // bits from it.
    const int fd = ::open(path.c_str(), flags, made);
    if (fd < 0) {
        const bool reading = mode == OpenMode::read || mode == OpenMode::readOwn;
        throw fileError(reading ? "read" : "write", path, errno);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<RealOpenFile>(fd, path);
}

std::unique_ptr<OpenFile> RealFileSystem::createUnique(std::filesystem::path& pattern) {
    const std::string text = pattern.string();
    // mkostemp overwrites the XXXXXX that must end the pattern, so it gets a writable copy closed
    // by a NUL. The caller's pattern changes only on success.
    std::vector<char> name(text.begin(), text.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        throw fileError("write", pattern.parent_path(), errno);
    }
    pattern = name.data();
    return std::make_unique<RealOpenFile>(fd, pattern);
}

FileStatus RealFileSystem::statusOf(const std::filesystem::path& path, bool followLinks) {
    struct stat info {};
    const int result = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    // A missing path and one that may not be looked at give the same default status.
    return result == 0 ? statusOfInfo(info) : FileStatus{};
}

std::optional<std::filesystem::path> RealFileSystem::resolved(const std::filesystem::path& path) {
    std::error_code error;
    // canonical follows links and needs the whole path to exist; otherwise the result is nothing.
    std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return real;
}

void RealFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // An existing file at the target is replaced in one step, whereas link below fails with
    // EEXIST. Both name the target in their errors, not the source.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw fileError("write", to, errno);
    }
}

void RealFileSystem::link(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::link(from.c_str(), to.c_str()) != 0) {
        throw fileError("write", to, errno);
    }
}

bool RealFileSystem::remove(const std::filesystem::path& path) noexcept {
    return ::unlink(path.c_str()) == 0;
}

void RealFileSystem::makeFolder(const std::filesystem::path& path) {
    // A name already taken counts as done, so repeating the call does no harm. Folders above it
    // are not made.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        throw fileError("make the folder", path, errno);
    }
}

std::vector<std::string> RealFileSystem::list(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    // A folder that cannot be opened looks the same as an empty one.
    if (directory == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            // The name is copied, since readdir may reuse the entry's memory on its next call. The
            // order is whatever the system gives, not sorted.
            names.emplace_back(name);
        }
    }
    ::closedir(directory);
    return names;
}

void RealFileSystem::syncFolder(const std::filesystem::path& folder) noexcept {
    // Syncing a folder makes the names in it durable, such as one just renamed. An empty path,
    // which parent_path gives for a bare "a", means the current folder.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

long RealFileSystem::processId() { return static_cast<long>(::getpid()); }

std::uint32_t RealFileSystem::userId() { return static_cast<std::uint32_t>(::geteuid()); }

void RealFileSystem::nap(std::chrono::milliseconds time) {
    // nanosleep refuses a nanosecond part of a full second or more, so the time is split: 1500 ms
    // becomes 1 s and 500000000 ns.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
    struct timespec wait {};
    wait.tv_sec = static_cast<time_t>(seconds.count());
    wait.tv_nsec = static_cast<long>(std::chrono::nanoseconds(time - seconds).count());
    ::nanosleep(&wait, nullptr);  // a signal cuts it short, as it should
}

}  // namespace quorb
