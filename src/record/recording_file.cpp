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
        locked = file->lock(LockKind::exclusive, false);
    } catch (const FileError& failure) {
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

std::string recordingName(const Recording& recording, Ending ending) {
    return compactUtc(recording.started) + "-" + std::to_string(recording.seed) + "-" +
           std::string(endingName(ending)) + std::string(kExtension);
}

bool isTemporaryRecording(const std::string& name) {
    return name.starts_with('.') && name.ends_with(kPartExtension);
}

long writerOf(const std::string& temporaryName) {
    if (!isTemporaryRecording(temporaryName)) {
        return 0;
    }
    const std::string_view name(temporaryName);
    const std::string_view stem = name.substr(0, name.size() - kPartExtension.size());
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string_view::npos) {
        return 0;
    }
    return wholeNumber<long>(stem.substr(dot + 1), 0, 999999999).value_or(0);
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
    header_.keys.clear();
    header_.outcome.reset();
    write(recordingHeader(header_));
}

RecordingFile RecordingFile::inFolder(FileSystem& files, const std::filesystem::path& folder,
                                      const Recording& header) {
    makeFolders(files, folder);
    const std::filesystem::path temporary =
        folder / hiddenName(compactUtc(header.started) + "-" + std::to_string(header.seed),
                            writerSuffix(files));
    return RecordingFile(files, temporary, folder, true, openLocked(files, temporary, folder),
                         header);
}

RecordingFile RecordingFile::atPath(FileSystem& files, const std::filesystem::path& file,
                                    const Recording& header) {
    const std::filesystem::path temporary =
        folderOf(file) / hiddenName(file.filename().string(), writerSuffix(files));
    return RecordingFile(files, temporary, file, false, openLocked(files, temporary, file), header);
}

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

std::filesystem::path RecordingFile::finish(const Outcome& outcome) {
    if (!file_) {
        throw std::logic_error("the recording was already closed");
    }
    write(outcomeLine(outcome));
    if (!problem_) {
        try {
            file_->sync();
        } catch (const FileError& failure) {
            problem_ = fileError(kRecord, temporary_, failure.error());
        }
    }
    if (problem_) {
        const FileError problem = *problem_;
        discard();
        throw problem;
    }
    std::filesystem::path placed;
    try {
        if (inFolder_) {
            placed = placeRecording(*files_, temporary_, target_,
                                    recordingName(header_, outcome.ending));
        } else {
            rephrased(kRecord, target_, [&] { files_->rename(temporary_, target_); });
            placed = target_;
        }
    } catch (const FileError&) {
        discard();
        throw;
    }
    files_->syncFolder(folderOf(placed));
    file_.reset();  // the lock goes only now, once the file has its final name
    return placed;
}

void RecordingFile::discard() {
    if (file_) {
        files_->remove(temporary_);
        file_.reset();
    }
}

std::filesystem::path placeRecording(FileSystem& files, const std::filesystem::path& from,
                                     const std::filesystem::path& folder, const std::string& name) {
    const std::string stem = name.substr(0, name.size() - kExtension.size());
    int error = 0;
    for (int copy = 1; copy < 1000; ++copy) {
        std::filesystem::path to =
            folder /
            (copy == 1 ? name : stem + "-" + std::to_string(copy) + std::string(kExtension));
        try {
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
    // Where hard links are not to be had, a rename of a name nobody holds does as well.
    std::filesystem::path to = folder / name;
    if (files.linkStatus(to).kind == FileStatus::Kind::missing) {
        try {
            files.rename(from, to);
            return to;
        } catch (const FileError& failure) {
            error = failure.error();
        }
    }
    throw fileError("keep the recording in", folder, error);
}

std::vector<std::filesystem::path> listRecordings(FileSystem& files,
                                                  const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const std::string& name : files.list(folder)) {
        if (!name.starts_with('.') && name.ends_with(kExtension) &&
            files.status(folder / name).kind == FileStatus::Kind::regular) {
            found.push_back(folder / name);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

void pruneRecordings(FileSystem& files, const std::filesystem::path& folder,
                     const std::vector<std::string>& spared, std::size_t kept) {
    const std::vector<std::filesystem::path> all = listRecordings(files, folder);
    if (all.size() <= kept) {
        return;
    }
    const std::size_t old = all.size() - kept;
    for (std::size_t i = 0; i < old; ++i) {
        const std::string name = all[i].filename().string();
        if (std::find(spared.begin(), spared.end(), name) == spared.end()) {
            files.remove(all[i]);
        }
    }
}

}  // namespace quorb
