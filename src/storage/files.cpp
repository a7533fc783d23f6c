/*
 * Replaces files whole, reads them with limits, and checks that the program's own files and
 * folders belong to its user. AtomicFile writes to a hidden temporary file, and commit() renames
 * it over the target; an empty temporary_ marks a target written directly, and an empty file_ one
 * that is finished. makeFolders and openOwn both rely on ownershipProblem for their verdict, the
 * first through requireOwnFolder. Failures from the FileSystem are mostly passed through
 * rephrased, so that the message names the path the caller knows.
 */
#include "storage/files.h"

#include <cerrno>
#include <vector>

#include "storage/file_error.h"

namespace quorb {

AtomicFile::AtomicFile(FileSystem& files, std::filesystem::path target)
    : files_(files), target_(std::move(target)) {
    // Links are followed here, so a link to a regular file counts as regular, and a link to
    // nothing counts as missing.
    const FileStatus existing = files_.status(target_);
    const bool exists = existing.kind != FileStatus::Kind::missing;
    // A failure on the temporary file would otherwise name that hidden file, which means nothing
    // to the player.
    rephrased("write", target_, [&] {
        if (exists && existing.kind != FileStatus::Kind::regular) {
            // A device or a pipe (/dev/null, /dev/stdout) is written as it is: renaming a file
            // over it would replace the device itself.
            file_ = files_.open(target_, OpenMode::writeExisting);
            return;
        }
        // Through a link, the file it names is the one replaced, and the link stays.
        renamed_ = exists ? files_.resolved(target_).value_or(target_) : target_;
        // In the same folder, since a rename replaces a file in one step only within one file
        // system. A target "scores" gives ".scores.XXXXXX".
        std::filesystem::path name =
            renamed_.parent_path() / hiddenName(renamed_.filename().string(), ".XXXXXX");
        file_ = files_.createUnique(name);
        // createUnique has put the real name into name by now.
        temporary_ = name.string();
        // The temporary file is private; a replaced file keeps its mode, a new one is readable.
        file_->setMode(exists ? existing.mode : 0644);
    });
}

// After a commit that succeeded both members are empty, and this does nothing.
AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::write(std::string_view text) {
    if (!file_) {
        throw fileError("write", target_, EBADF);
    }
    rephrased("write", target_, [&] { file_->write(text); });
}

void AtomicFile::commit() {
    if (!file_) {
        throw fileError("write", target_, EBADF);
    }
    // Moved out first, so that a second commit() or a later write() fails with EBADF, and the file
    // is closed however this ends.
    const std::unique_ptr<OpenFile> file = std::move(file_);
    if (temporary_.empty()) {
        rephrased("write", target_, [&] { file->close(); });
        return;
    }
    try {
        rephrased("write", target_, [&] {
            // The order matters: the contents must be on disk before the name points to them, and
            // a failing close must be known while the old target still stands.
            file->sync();
            file->close();
            files_.rename(temporary_, renamed_);
        });
    } catch (const FileError&) {
        abandon();
        throw;
    }
    // Cleared because the name is gone after the rename, and the destructor must not try to remove
    // it.
    temporary_.clear();
    // The rename itself lasts through a crash only once the folder is synced.
    files_.syncFolder(renamed_.parent_path());
}

void AtomicFile::abandon() {
    file_.reset();
    if (!temporary_.empty()) {
        files_.remove(temporary_);
        temporary_.clear();
    }
}

std::string hiddenName(std::string_view name, std::string_view suffix) {
    // Appended, not added: GCC 12 misreads "." + a temporary string as an overlapping copy.
    std::string hidden(".");
    hidden += name;
    hidden += suffix;
    return hidden;
}

void writeFileAtomically(FileSystem& files, const std::filesystem::path& path,
                         std::string_view text) {
    AtomicFile file(files, path);
    file.write(text);
    file.commit();
}

std::string readWholeFile(FileSystem& files, const std::filesystem::path& path, std::size_t most) {
    // A named pipe with no writer is refused rather than waited on.
    const std::unique_ptr<OpenFile> file = files.open(path, OpenMode::read);
    return readRegularFile(*file, path, most);
}

std::string readRegularFile(OpenFile& file, const std::filesystem::path& path, std::size_t most) {
    // Asked of the open file, not of the path, so the answer is about the very file that is read
    // next.
    const FileStatus status = rephrased("read", path, [&] { return file.status(); });
    if (status.kind == FileStatus::Kind::folder) {
        throw fileError("read", path, EISDIR);
    }
    if (status.kind != FileStatus::Kind::regular) {
        throw fileError("read", path, "not a regular file");
    }
    return rephrased("read", path, [&] { return file.readAll(most); });
}

void makeFolders(FileSystem& files, const std::filesystem::path& folder, std::size_t own) {
    const auto depth = static_cast<std::size_t>(std::distance(folder.begin(), folder.end()));
    std::size_t level = 0;
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        files.makeFolder(made);
        // Checked before anything is made in it: a link there must not lead a folder elsewhere.
        if (++level + own > depth && made.has_relative_path()) {
            const FileStatus::Kind kind = files.linkStatus(made).kind;
            if (kind != FileStatus::Kind::folder && kind != FileStatus::Kind::link) {
                throw fileError("make the folder", folder, ENOTDIR);  // a file in the way
            }
            requireOwnFolder(files, made);
        }
    }
}

void requireOwnFolder(FileSystem& files, const std::filesystem::path& folder) {
    const FileStatus found = files.linkStatus(folder);
    // Any link is refused; this only gives the dangling one a clearer reason than ownershipProblem
    // would.
    if (found.kind == FileStatus::Kind::link &&
        files.status(folder).kind == FileStatus::Kind::missing) {
        throw fileError("use the folder", folder, "it is a symbolic link to nothing");
    }
    if (const std::optional<std::string> problem =
            ownershipProblem(found, FileStatus::Kind::folder, files.userId())) {
        throw fileError("use the folder", folder, *problem);
    }
}

std::optional<std::string> ownershipProblem(const FileStatus& found, FileStatus::Kind wanted,
                                            std::uint32_t user) {
    // Tested before the kind, or a link would be reported merely as not a folder or not a file.
    if (found.kind == FileStatus::Kind::link) {
        return "it is a symbolic link";
    }
    if (found.kind != wanted) {
        return wanted == FileStatus::Kind::folder ? "it is not a folder"
                                                  : "it is not a regular file";
    }
    if (found.owner != user) {
        return "it belongs to another user";
    }
    // The write bits of group and others: 0755 passes, while 0775 leaves 0020 and is refused.
    if ((found.mode & 0022U) != 0) {
        return "others may write to it";
    }
    return std::nullopt;
}

std::unique_ptr<OpenFile> openOwn(FileSystem& files, const std::filesystem::path& path,
                                  OpenMode mode, std::string_view verb) {
    std::unique_ptr<OpenFile> file;
    try {
        file = files.open(path, mode);
    } catch (const FileError& failure) {
        if (failure.error() == ELOOP) {
            throw fileError(verb, path, "it is a symbolic link");
        }
        throw fileError(verb, path, failure.error());
    }
    // Checked after opening, so that the file returned is the one examined, even if the path is
    // given to another meanwhile. A refusal closes it again.
    const FileStatus found = rephrased(verb, path, [&] { return file->status(); });
    if (found.kind == FileStatus::Kind::folder) {
        throw fileError(verb, path, EISDIR);
    }
    if (const std::optional<std::string> problem =
            ownershipProblem(found, FileStatus::Kind::regular, files.userId())) {
        throw fileError(verb, path, *problem);
    }
    return file;
}

void lockPatiently(FileSystem& files, OpenFile& file, LockKind kind, const LockWait& wait) {
    constexpr std::chrono::milliseconds kNap{50};
    std::chrono::milliseconds waited{0};
    bool said = false;
    // Tried without blocking, so that givenUp is asked between naps, and before the first one too.
    while (!file.lock(kind, false)) {
        if (wait.givenUp && wait.givenUp()) {
            throw fileError("lock", file.path(),
                            "gave up waiting for another program to let go of it");
        }
        // Thirty naps of 50 ms make up the 1500 ms, so the message comes at the 31st failed try,
        // and said keeps it to once.
        if (waited >= kLockPatience && !said && wait.say) {
            wait.say("waiting for another program to let go of " + file.path().string() +
                     " (Ctrl-C gives up)");
            said = true;
        }
        files.nap(kNap);
        waited += kNap;
    }
}

}  // namespace quorb
