/*
 * Replaces files by way of a temporary one beside them, reads regular files whole and makes chains
 * of folders, reporting failures as a RecordError worded from errno. An AtomicFile goes from its
 * constructor through write to commit. Its fd_ and temporary_ tell how far it has got, and abandon
 * releases whatever those two still name, so it may run at any point, after commit too. An open
 * fd_ with an empty temporary_ means the target itself is being written and no rename will follow.
 */
#include "record/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace quorb {

namespace {

// The error is handed in rather than read from errno here, so that a caller can save it before
// cleaning up.
std::string failure(const std::string& what, const std::filesystem::path& path, int error) {
    return "cannot " + what + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

// A rename is only durable once the folder that holds the name is synced too.
void syncFolder(const std::filesystem::path& folder) {
    // The parent of a bare name such as notes.txt is an empty path, which open would refuse.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeFully(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take only part of the text: if 4 of 10 bytes go out, the view shrinks to the
        // last 6 and the loop goes on from there.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe (/dev/null, /dev/stdout) is written as it is: renaming a file
        // over it would replace the device itself.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            throw RecordError(failure("write", target_, errno));
        }
        return;
    }
    // Through a link, the file it names is the one replaced, and the link stays.
    std::error_code unused;
    // canonical gives an empty path on error, and a target that cannot be found is not resolved at
    // all; both cases fall back to target_ below.
    const std::filesystem::path real =
        exists ? std::filesystem::canonical(target_, unused) : std::filesystem::path();
    const std::filesystem::path& replaced = real.empty() ? target_ : real;
    renamed_ = replaced;
    const std::filesystem::path folder = replaced.parent_path();
    // For /a/b.txt the pattern is /a/.b.txt.XXXXXX. Sharing the folder keeps both names on one
    // file system, which rename needs.
    std::string pattern = (folder / ("." + replaced.filename().string() + ".XXXXXX")).string();
    // mkostemp writes the name it chose over the X's, so it needs a writable buffer that ends in a
    // zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        throw RecordError(failure("write", target_, errno));
    }
    temporary_ = name.data();
    // mkostemp makes the file private; a replaced file keeps its mode, a new one is readable.
    const mode_t mode = exists ? (existing.st_mode & 07777) : 0644;
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        // A constructor that throws gets no destructor call, so the temporary file is removed
        // here. The error was saved first because close and unlink can change errno.
        abandon();
        throw RecordError(failure("write", target_, error));
    }
}

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::write(std::string_view text) { return fd_ >= 0 && writeFully(fd_, text); }

// Works once: fd_ is -1 afterwards whatever happened, so a second call throws with EBADF. The
// contents are synced before the rename, so that a crash does not leave the target's name on
// contents that had not reached the disk. The first error is the one reported, and it stops the
// rename.
void AtomicFile::commit() {
    if (fd_ < 0) {
        throw RecordError(failure("write", target_, EBADF));
    }
    const bool direct = temporary_.empty();
    // A device or a pipe cannot be synced, and needs not be.
    int error = !direct && ::fsync(fd_) != 0 ? errno : 0;
    if (::close(fd_) != 0 && error == 0) {
        error = errno;
    }
    // Cleared even when close failed, since the number may soon belong to another file and abandon
    // must not close that one.
    fd_ = -1;
    if (direct) {
        if (error != 0) {
            throw RecordError(failure("write", target_, error));
        }
        return;
    }
    if (error == 0 && ::rename(temporary_.c_str(), renamed_.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        throw RecordError(failure("write", target_, error));
    }
    // The temporary name no longer exists; clearing it keeps the destructor from unlinking it.
    temporary_.clear();
    syncFolder(renamed_.parent_path());
}

void AtomicFile::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
    AtomicFile file(path);
    if (!file.write(text)) {
        const int error = errno;
        file.abandon();
        throw RecordError(failure("write", path, error));
    }
    file.commit();
}

std::string readWholeFile(const std::filesystem::path& path) {
    // Not blocking, so that a named pipe with no writer is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throw RecordError(failure("read", path, errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // info starts zeroed, so after a failed fstat this is false and the general message is
        // used.
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        if (folder) {
            throw RecordError(failure("read", path, EISDIR));
        }
        throw RecordError("cannot read " + path.string() + ": not a regular file");
    }
    std::string text;
    if (const int error = readDescriptor(fd, text); error != 0) {
        ::close(fd);
        throw RecordError(failure("read", path, error));
    }
    ::close(fd);
    return text;
}

// Appends to what text already holds, in pieces of up to 65536 bytes, until read returns 0 at the
// end of the file. After a failure, the pieces read so far stay in text.
int readDescriptor(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            return 0;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

void makeFolders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path made;
    // For /a/b this tries /, /a and /a/b in turn; a name that already exists is passed over,
    // keeping its mode.
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            throw RecordError(failure("make the folder", made, errno));
        }
    }
    // mkdir says EEXIST for a plain file too, so the whole path must still prove to be a folder.
    // An empty path makes nothing and fails here.
    if (!std::filesystem::is_directory(folder, error)) {
        throw RecordError(failure("make the folder", folder, ENOTDIR));
    }
}

}  // namespace quorb
