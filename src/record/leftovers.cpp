#include "record/leftovers.h"

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "record/recording_file.h"
#include "record/replay.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/recording.h"

namespace quorb {

namespace {

constexpr std::string_view kFinish = "finish the recording";

// Why a leftover cannot be completed: it is damaged, or too large to be a game's.
struct Damaged {
    std::string why;
};

// The recording a leftover holds, with its outcome where the replay came to; nothing when no
// god was chosen in it. Throws Damaged.
std::optional<Recording> replayedLeftover(OpenFile& file, const std::filesystem::path& leftover) {
    std::string text;
    try {
        // openOwn has made sure it is a regular file.
        text = rephrased("read", leftover, [&] { return file.readAll(kLargestRecording); });
    } catch (const FileError& failure) {
        if (failure.error() == EFBIG) {
            throw Damaged{"it is larger than any game's"};
        }
        throw;
    }
    ParsedRecording parsed = parseRecording(text, true);
    if (!parsed.recording) {
        throw Damaged{parsed.problem};
    }
    Recording& recording = *parsed.recording;
    const ReplayResult replayed = checkRecording(recording);
    if (!replayed.begun) {
        return std::nullopt;  // killed before a god was chosen: a game that never began
    }
    recording.outcome = replayed.outcome;
    return std::move(recording);
}

// Writes the completed recording to a new private file of its own and gives it its name.
std::filesystem::path placeCompleted(FileSystem& files, const std::filesystem::path& folder,
                                     const std::filesystem::path& leftover,
                                     const Recording& recording,
                                     const std::set<std::string>& taken) {
    std::filesystem::path whole =
        folder / hiddenName(leftover.filename().string(), ".whole.XXXXXX");
    try {
        const std::unique_ptr<OpenFile> file = files.createUnique(whole);
        file->write(formatRecording(recording));
        file->sync();
        file->close();
        std::filesystem::path placed = placeRecording(
            files, whole, folder, recordingName(recording, recording.outcome->ending), taken);
        files.syncFolder(folder);
        return placed;
    } catch (const FileError&) {
        files.remove(whole);
        throw;
    }
}

// Sets a damaged leftover aside, under a name that no start tries again.
std::string setAside(FileSystem& files, const std::filesystem::path& folder,
                     const std::filesystem::path& leftover, const std::string& why) {
    std::string name = leftover.filename().string();
    name.resize(name.size() - std::string_view(".part").size());
    try {
        const std::filesystem::path kept =
            placeRecording(files, leftover, folder, name + ".damaged");
        return "kept the damaged recording of a game that ended unfinished as " + kept.string() +
               ": " + why;
    } catch (const FileError&) {
        return fileError(kFinish, leftover, why).what();
    }
}

}  // namespace

Completion completeInterrupted(FileSystem& files, const std::filesystem::path& folder,
                               const std::function<std::set<std::string>()>& taken) {
    Completion completion;
    std::optional<std::set<std::string>> names;  // asked for once, when needed
    for (const std::string& name : files.list(folder)) {
        if (!isTemporaryRecording(name)) {
            continue;
        }
        const std::filesystem::path leftover = folder / name;
        try {
            const std::unique_ptr<OpenFile> file =
                openOwn(files, leftover, OpenMode::readOwn, kFinish);
            if (!file->lock(LockKind::exclusive, false)) {
                continue;  // a game still being written
            }
            std::optional<Recording> recording;
            try {
                recording = replayedLeftover(*file, leftover);
            } catch (const Damaged& damaged) {
                completion.problems.push_back(setAside(files, folder, leftover, damaged.why));
                continue;
            }
            if (recording) {
                if (!names) {
                    names = taken ? taken() : std::set<std::string>{};
                }
                completion.done.push_back(
                    placeCompleted(files, folder, leftover, *recording, *names));
            }
            files.remove(leftover);
        } catch (const FileError& failure) {
            completion.problems.emplace_back(failure.what());  // left for a later start
        } catch (const std::bad_alloc&) {
            completion.problems.push_back(
                fileError(kFinish, leftover, "not enough memory to read it").what());
        }
    }
    return completion;
}

}  // namespace quorb
