#include "record/recording_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "console/recorded_keys.h"
#include "record/files.h"
#include "record/replay.h"

namespace quorb {

namespace {

constexpr std::string_view kExtension = ".quorb";
constexpr std::string_view kPartExtension = ".part";

std::string errorText(int error) { return std::strerror(error); }

// 2026-12-24T04:24:51Z as 20261224T042451Z: a name that sorts as the time does.
std::string compactTime(std::string_view started) {
    std::string out;
    for (const char c : started) {
        if (c != '-' && c != ':') {
            out += c;
        }
    }
    return out;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The temporary file: hidden, named for the process that writes it, locked while it lives.
int openLocked(const std::filesystem::path& temporary, const std::filesystem::path& shownAs) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw RecordError("cannot record the game in " + shownAs.string() + ": " +
                          errorText(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        throw RecordError("cannot lock " + temporary.string() + ": " + errorText(error));
    }
    return fd;
}

// Moves a finished file to a name of its own in folder, never over another recording.
std::filesystem::path placeInFolder(const std::filesystem::path& from,
                                    const std::filesystem::path& folder, const std::string& name) {
    const std::string stem = name.substr(0, name.size() - kExtension.size());
    for (int copy = 1; copy < 1000; ++copy) {
        std::filesystem::path to =
            folder /
            (copy == 1 ? name : stem + "-" + std::to_string(copy) + std::string(kExtension));
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return to;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    // Where hard links are not to be had, a rename of a name nobody holds does as well.
    std::filesystem::path to = folder / name;
    std::error_code unused;
    if (!std::filesystem::exists(to, unused) && ::rename(from.c_str(), to.c_str()) == 0) {
        return to;
    }
    throw RecordError("cannot keep the recording in " + folder.string() + ": " + errorText(errno));
}

bool processAlive(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The process id in a temporary file's name: .START-SEED.PID.part
long pidOf(const std::string& name) {
    const std::size_t end = name.size() - kPartExtension.size();
    const std::size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos || dot + 1 >= end) {
        return 0;
    }
    long pid = 0;
    for (std::size_t i = dot + 1; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) {
            return 0;
        }
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

}  // namespace

std::string recordingName(const Recording& recording, const std::string& ending) {
    return compactTime(recording.started) + "-" + std::to_string(recording.seed) + "-" + ending +
           std::string(kExtension);
}

RecordingFile::RecordingFile(std::filesystem::path temporary, std::filesystem::path target,
                             bool inFolder, int fd, const Recording& header)
    : temporary_(std::move(temporary)),
      target_(std::move(target)),
      inFolder_(inFolder),
      fd_(fd),
      header_(header) {
    header_.keys.clear();
    header_.outcome.reset();
    if (!writeFully(fd_, recordingHeader(header_))) {
        problem_ = "cannot record the game in " + temporary_.string() + ": " + errorText(errno);
    }
}

RecordingFile RecordingFile::inFolder(const std::filesystem::path& folder,
                                      const Recording& header) {
    makeFolders(folder);
    const std::filesystem::path temporary =
        folder / ("." + compactTime(header.started) + "-" + std::to_string(header.seed) + "." +
                  std::to_string(::getpid()) + std::string(kPartExtension));
    const int fd = openLocked(temporary, folder);
    return RecordingFile(temporary, folder, true, fd, header);
}

RecordingFile RecordingFile::atPath(const std::filesystem::path& file, const Recording& header) {
    const std::filesystem::path temporary =
        folderOf(file) / ("." + file.filename().string() + "." + std::to_string(::getpid()) +
                          std::string(kPartExtension));
    const int fd = openLocked(temporary, file);
    return RecordingFile(temporary, file, false, fd, header);
}

RecordingFile::RecordingFile(RecordingFile&& other) noexcept
    : temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)),
      inFolder_(other.inFolder_),
      fd_(other.fd_),
      header_(std::move(other.header_)),
      problem_(std::move(other.problem_)) {
    other.fd_ = -1;
}

RecordingFile& RecordingFile::operator=(RecordingFile&& other) noexcept {
    if (this != &other) {
        discard();
        temporary_ = std::move(other.temporary_);
        target_ = std::move(other.target_);
        inFolder_ = other.inFolder_;
        fd_ = other.fd_;
        header_ = std::move(other.header_);
        problem_ = std::move(other.problem_);
        other.fd_ = -1;
    }
    return *this;
}

RecordingFile::~RecordingFile() { discard(); }

void RecordingFile::add(const RecordedKey& key) {
    if (fd_ < 0 || !problem_.empty()) {
        return;
    }
    if (!writeFully(fd_, keyLine(key))) {
        problem_ = "cannot record the game in " + temporary_.string() + ": " + errorText(errno);
    }
}

std::filesystem::path RecordingFile::finish(const Outcome& outcome) {
    if (fd_ < 0) {
        throw RecordError("the recording was already closed");
    }
    if (problem_.empty() && (!writeFully(fd_, outcomeLine(outcome)) || ::fsync(fd_) != 0)) {
        problem_ = "cannot record the game in " + temporary_.string() + ": " + errorText(errno);
    }
    if (!problem_.empty()) {
        const std::string problem = problem_;
        discard();
        throw RecordError(problem);
    }
    std::filesystem::path placed;
    try {
        if (inFolder_) {
            placed = placeInFolder(temporary_, target_, recordingName(header_, outcome.ending));
        } else if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
            placed = target_;
        } else {
            throw RecordError("cannot record the game in " + target_.string() + ": " +
                              errorText(errno));
        }
    } catch (const RecordError&) {
        discard();
        throw;
    }
    syncFolder(folderOf(placed));
    ::close(fd_);  // the lock goes only now, once the file has its final name
    fd_ = -1;
    return placed;
}

void RecordingFile::discard() {
    if (fd_ >= 0) {
        ::unlink(temporary_.c_str());
        ::close(fd_);
        fd_ = -1;
    }
}

std::vector<std::filesystem::path> listRecordings(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with('.') && name.ends_with(kExtension) && it->is_regular_file(error)) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

void pruneRecordings(const std::filesystem::path& folder, const std::vector<std::string>& spared,
                     std::size_t kept) {
    const std::vector<std::filesystem::path> all = listRecordings(folder);
    if (all.size() <= kept) {
        return;
    }
    const std::size_t old = all.size() - kept;
    for (std::size_t i = 0; i < old; ++i) {
        const std::string name = all[i].filename().string();
        if (std::find(spared.begin(), spared.end(), name) == spared.end()) {
            ::unlink(all[i].c_str());
        }
    }
}

std::vector<std::filesystem::path> completeInterrupted(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> completed;
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.') && name.ends_with(kPartExtension)) {
            leftovers.push_back(it->path());
        }
    }
    for (const std::filesystem::path& leftover : leftovers) {
        const long pid = pidOf(leftover.filename().string());
        if (pid == ::getpid() || processAlive(pid)) {
            continue;
        }
        const int fd = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // still being written
            continue;
        }
        try {
            ParsedRecording parsed = parseRecording(readWholeFile(leftover), true);
            if (parsed.recording) {
                Recording& recording = *parsed.recording;
                recording.outcome = checkRecording(recording).outcome;
                const std::filesystem::path whole =
                    folder / ("." + leftover.filename().string() + ".whole");
                writeFileAtomically(whole, formatRecording(recording));
                completed.push_back(placeInFolder(
                    whole, folder, recordingName(recording, recording.outcome->ending)));
            }
            ::unlink(leftover.c_str());
        } catch (const RecordError&) {
            // left as it is, for a later start to try again
        }
        ::close(fd);
    }
    return completed;
}

}  // namespace quorb
