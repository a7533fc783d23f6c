/*
 * Writes a recording while the game runs and puts it in place at the end. A RecordingFile opens a
 * hidden, locked temporary file, writes the header in its constructor and a line for each add();
 * finish() then writes the outcome, syncs, and links or renames the file to its final name. The
 * first failed write is kept in problem_ and stops the writing until finish() throws it. The free
 * functions share one form of name: recordingName makes it, recordingStart takes it apart, and
 * listing and pruning pass over files that do not have it.
 */
#include "record/recording_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "storage/files.h"
#include "storage/utc_time.h"
#include "text/whole_number.h"

namespace quorb {

namespace {

constexpr std::string_view kExtension = ".quorb";
constexpr std::string_view kPartExtension = ".part";
constexpr std::string_view kRecord = "record the game in";

// A bare name has an empty parent path, which cannot be opened as a folder: "game.quorb" gives
// ".", "a/game.quorb" gives "a".
std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// ".PID.part": the end of a temporary file's name, which says which process writes it.
std::string writerSuffix(FileSystem& files) {
    std::string suffix(".");
    suffix += std::to_string(files.processId());
    suffix += kPartExtension;
    return suffix;
}

// The temporary file: hidden, named for the process that writes it, locked while it lives.
std::unique_ptr<OpenFile> openLocked(FileSystem& files, const std::filesystem::path& temporary,
                                     const std::filesystem::path& shownAs) {
    std::unique_ptr<OpenFile> file =
        rephrased(kRecord, shownAs, [&] { return files.open(temporary, OpenMode::createNew); });
    bool locked = false;
    try {
        // Another process may have locked the file since it was created. It is then given up with
        // EWOULDBLOCK, so that two processes do not work on one file.
        locked = file->lock(LockKind::exclusive, false);
    } catch (const FileError& failure) {
        // Closed and removed before the throw, since no RecordingFile exists yet whose destructor
        // would do it.
        file.reset();
        files.remove(temporary);
        throw fileError("lock", temporary, failure.error());
    }
    if (!locked) {
        file.reset();
        files.remove(temporary);
        throw fileError("lock", temporary, EWOULDBLOCK);
    }
    return file;
}

}  // namespace

// recordingStart reads these parts back in the same order, so a change here needs one there, or
// new recordings drop out of listing and pruning.
std::string recordingName(const Recording& recording, Ending ending) {
    return compactUtc(recording.started) + "-" + std::to_string(recording.seed) + "-" +
           std::string(endingName(ending)) + std::string(kExtension);
}

// Both ends are tested because the folder holds another hidden file:
// .20261224T000000Z-1.999999.part passes, .lock does not.
bool isTemporaryRecording(const std::string& name) {
    return name.starts_with('.') && name.ends_with(kPartExtension);
}

RecordingFile::RecordingFile(FileSystem& files, std::filesystem::path temporary,
                             std::filesystem::path target, bool inFolder,
                             std::unique_ptr<OpenFile> file, const Recording& header)
    : files_(&files),
      temporary_(std::move(temporary)),
      target_(std::move(target)),
      inFolder_(inFolder),
      file_(std::move(file)),
      header_(header) {
    // Callers may pass a whole recording. Its keys and outcome are dropped, so the file starts
    // with the header alone and gets the rest through add() and finish().
    header_.keys.clear();
    header_.outcome.reset();
    write(recordingHeader(header_));
}

RecordingFile RecordingFile::inFolder(FileSystem& files, const std::filesystem::path& folder,
                                      const Recording& header) {
    makeFolders(files, folder);
    // Made in the games folder itself, because neither a hard link nor a rename can cross from one
    // file system to another.
    const std::filesystem::path temporary =
        folder / hiddenName(compactUtc(header.started) + "-" + std::to_string(header.seed),
                            writerSuffix(files));
    return RecordingFile(files, temporary, folder, true, openLocked(files, temporary, folder),
                         header);
}

RecordingFile RecordingFile::atPath(FileSystem& files, const std::filesystem::path& file,
                                    const Recording& header) {
    // status looks through a link and linkStatus does not, so a link to a device counts as the
    // device here, and one to nothing goes on to the check for links below.
    const FileStatus found = files.status(file);
    if (found.kind != FileStatus::Kind::missing && found.kind != FileStatus::Kind::regular) {
        // A device or a pipe is written as it is: a rename over it would replace it.
        std::unique_ptr<OpenFile> device = rephrased(kRecord, file, [&] {
            try {
                return files.open(file, OpenMode::writeExisting);
            } catch (const FileError& failure) {
                // ENXIO is what opening a pipe for writing without waiting gives while nobody has
                // it open for reading; the system's own words for it would not tell the user that.
                if (failure.error() == ENXIO) {
                    throw fileError(kRecord, file, "no program reads from it");
                }
                throw;
            }
        });
        // The empty temporary path marks this case from here on: finish() closes without a sync or
        // a rename, and discard() removes no file.
        return RecordingFile(files, {}, file, false, std::move(device), header);
    }
    // The user may have made file a link: the file it names is the one replaced.
    std::filesystem::path target = file;
    if (files.linkStatus(file).kind == FileStatus::Kind::link) {
        const std::optional<std::filesystem::path> named = files.resolved(file);
        if (!named) {
            throw fileError(kRecord, file, "it is a symbolic link to nothing");
        }
        target = *named;
    }
    // Beside the resolved target and not beside the link, which may lie on another file system.
    const std::filesystem::path temporary =
        folderOf(target) / hiddenName(target.filename().string(), writerSuffix(files));
    return RecordingFile(files, temporary, target, false, openLocked(files, temporary, file),
                         header);
}

// Not defaulted, because the recording held so far must be discarded first or its temporary file
// would stay behind. other ends up with a null file_, so its destructor removes nothing.
RecordingFile& RecordingFile::operator=(RecordingFile&& other) noexcept {
    if (this != &other) {
        discard();
        files_ = other.files_;
        temporary_ = std::move(other.temporary_);
        target_ = std::move(other.target_);
        inFolder_ = other.inFolder_;
        file_ = std::move(other.file_);
        header_ = std::move(other.header_);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

RecordingFile::~RecordingFile() { discard(); }

// Does nothing once the file is closed or a write has failed, so no later line can follow a gap.
void RecordingFile::write(std::string_view text) {
    if (!file_ || problem_) {
        return;
    }
    try {
        file_->write(text);
    } catch (const FileError& failure) {
        problem_ = fileError(kRecord, temporary_, failure.error());
    }
}

void RecordingFile::add(const RecordedKey& key) { write(keyLine(key)); }

std::filesystem::path RecordingFile::finish(const Outcome& outcome,
                                            const std::set<std::string>& taken) {
    // file_ is null after finish(), discard() or leaveForLater() and in a moved-from object.
    // Finishing then is the caller's mistake, hence no FileError, which stands for trouble with
    // the disk.
    if (!file_) {
        throw std::logic_error("the recording was already closed");
    }
    write(outcomeLine(outcome));
    if (!problem_) {
        try {
            // The sync comes before the move, so that a crash cannot leave the final name on
            // contents that did not reach the disk. For a device or a pipe, close() is the last
            // chance to hear of an error.
            if (temporary_.empty()) {
                file_->close();
            } else {
                file_->sync();
            }
        } catch (const FileError& failure) {
            problem_ =
                fileError(kRecord, temporary_.empty() ? target_ : temporary_, failure.error());
        }
    }
    if (problem_) {
        const FileError problem = *problem_;
        discard();
        throw problem;
    }
    if (temporary_.empty()) {
        file_.reset();
        return target_;
    }
    std::filesystem::path placed;
    try {
        if (inFolder_) {
            placed = placeRecording(*files_, temporary_, target_,
                                    recordingName(header_, outcome.ending), taken);
        } else {
            // Unlike a placement in a folder, this replaces an earlier file at target_, in one
            // step: until then the old recording stays whole.
            rephrased(kRecord, target_, [&] { files_->rename(temporary_, target_); });
            placed = target_;
        }
    } catch (const FileError&) {
        discard();
        throw;
    }
    // The sync above covered the file's contents; its new name is an entry of the folder, which
    // needs a sync of its own to outlast a crash.
    files_->syncFolder(folderOf(placed));
    file_.reset();  // the lock goes only now, once the file has its final name
    return placed;
}

// Removes the file while its lock is still held, so no other start can take it for a leftover in
// between. A null file_ means that it was finished, left for later or moved away, and then nothing
// may be removed; calling this twice does no harm.
void RecordingFile::discard() {
    if (file_) {
        if (!temporary_.empty()) {
            files_->remove(temporary_);
        }
        file_.reset();
    }
}

std::filesystem::path placeRecording(FileSystem& files, const std::filesystem::path& from,
                                     const std::filesystem::path& folder, const std::string& name,
                                     const std::set<std::string>& taken) {
    // Without a dot, substr(0, npos) is the whole name and the extension is empty, so the copy
    // number simply goes at the end.
    const std::size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    // Stays EEXIST if every candidate is in taken, which also keeps the rename below from being
    // tried.
    int error = EEXIST;
    // Copies stop at 999, the highest number recordingStart accepts.
    for (int copy = 1; copy < 1000; ++copy) {
        std::string candidate = name;
        if (copy > 1) {
            candidate = stem;
            candidate += '-';
            candidate += std::to_string(copy);
            candidate += extension;
        }
        if (taken.count(candidate) > 0) {
            // Skipped even if no such file exists, because the link would then succeed and give
            // the name out a second time.
            continue;
        }
        std::filesystem::path to = folder / candidate;
        try {
            // A link fails if the name exists, so testing and claiming it are one step; a rename
            // would replace the other file.
            files.link(from, to);
            files.remove(from);
            return to;
        } catch (const FileError& failure) {
            error = failure.error();
            if (error != EEXIST) {
                break;
            }
        }
    }
    // Where hard links are not to be had, a rename of a name nobody holds does as well: the
    // folder's lock keeps other games from taking it meanwhile.
    std::filesystem::path to = folder / name;
    // Only the plain name is tried, without copy numbers. linkStatus makes a link to nothing count
    // as a name in use.
    if (error != EEXIST && taken.count(name) == 0 &&
        files.linkStatus(to).kind == FileStatus::Kind::missing) {
        try {
            files.rename(from, to);
            return to;
        } catch (const FileError& failure) {
            error = failure.error();
        }
    }
    throw fileError("keep the recording in", folder, error);
}

std::optional<std::string> recordingStart(std::string_view name) {
    // START-SEED-ENDING[-N].quorb, START as 20261224T042451Z.
    constexpr std::size_t kStart = 16;
    // A '-' at index 16 cannot lie inside the extension, so a name that passes has at least 23
    // characters and the subtraction below cannot wrap.
    if (!name.ends_with(kExtension) || name.size() < kStart + 1 || name[kStart] != '-') {
        return std::nullopt;
    }
    const std::string_view start = name.substr(0, kStart);
    if (!isCompactUtc(start)) {
        return std::nullopt;
    }
    // For 20261224T042451Z-77-died-2.quorb this is "77-died-2": 77 is checked as the seed, then
    // "died" as the ending and 2 as the copy.
    std::string_view rest = name.substr(kStart + 1, name.size() - kStart - 1 - kExtension.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !wholeNumber<std::uint32_t>(rest.substr(0, dash))) {
        return std::nullopt;
    }
    rest.remove_prefix(dash + 1);
    const std::size_t copy = rest.find('-');
    // Copy numbers start at 2, as placeRecording gives them, so a name ending in -1.quorb is
    // refused.
    if (!endingNamed(rest.substr(0, copy)) ||
        (copy != std::string_view::npos && !wholeNumber<int>(rest.substr(copy + 1), 2, 999))) {
        return std::nullopt;
    }
    return std::string(start);
}

std::vector<std::filesystem::path> listRecordings(FileSystem& files,
                                                  const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> found;  // start, name
    for (std::string& name : files.list(folder)) {
        if (std::optional<std::string> start = recordingStart(name);
            start && files.linkStatus(folder / name).kind == FileStatus::Kind::regular) {
            found.emplace_back(std::move(*start), std::move(name));
        }
    }
    // Starts have a fixed width, so their order as text is their order in time. Equal starts fall
    // back to the whole name, where '-' sorts before '.': NAME-2.quorb comes ahead of NAME.quorb.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> paths;
    paths.reserve(found.size());
    for (const auto& [start, name] : found) {
        paths.push_back(folder / name);
    }
    return paths;
}

void pruneRecordings(FileSystem& files, const std::filesystem::path& folder,
                     const std::set<std::string>& spared, std::size_t kept) {
    const std::vector<std::filesystem::path> all = listRecordings(files, folder);
    // Also keeps the subtraction below from wrapping when there are fewer recordings than kept.
    if (all.size() <= kept) {
        return;
    }
    // Spared recordings are counted among the old ones but not made up for by removing newer ones,
    // so more than kept may remain.
    const std::size_t old = all.size() - kept;
    for (std::size_t i = 0; i < old; ++i) {
        if (spared.count(all[i].filename().string()) == 0) {
            files.remove(all[i]);
        }
    }
}

// The lock lasts as long as file_ is open. The .lock file is left in place afterwards: if it were
// removed, one process could hold the old file and another a new one, both believing the folder
// theirs.
FolderLock::FolderLock(FileSystem& files, const std::filesystem::path& folder, const LockWait& wait)
    : file_(openOwn(files, folder / ".lock", OpenMode::append, "lock the games folder")) {
    rephrased("lock the games folder", folder,
              [&] { lockPatiently(files, *file_, LockKind::exclusive, wait); });
}

}  // namespace quorb
