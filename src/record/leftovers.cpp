#include "record/leftovers.h"

#include <memory>
#include <string>

#include "record/recording_file.h"
#include "record/replay.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/recording.h"

namespace quorb {

namespace {
// The leftover's recording made whole: its outcome where the replay came to. Nothing when the
// leftover is damaged.
std::optional<std::filesystem::path> completed(FileSystem& files,
                                               const std::filesystem::path& folder,
                                               const std::filesystem::path& leftover,
                                               OpenFile& file) {
    ParsedRecording parsed = parseRecording(readRegularFile(file, leftover), true);
    if (!parsed.recording) {
        return std::nullopt;
    }
    Recording& recording = *parsed.recording;
    recording.outcome = checkRecording(recording).outcome;
    const std::filesystem::path whole = folder / hiddenName(leftover.filename().string(), ".whole");
    writeFileAtomically(files, whole, formatRecording(recording));
    return placeRecording(files, whole, folder,
                          recordingName(recording, recording.outcome->ending));
}
}  // namespace

std::vector<std::filesystem::path> completeInterrupted(FileSystem& files,
                                                       const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> done;
    for (const std::string& name : files.list(folder)) {
        if (!isTemporaryRecording(name)) {
            continue;
        }
        const long pid = writerOf(name);
        if (pid == files.processId() || files.processAlive(pid)) {
            continue;
        }
        const std::filesystem::path leftover = folder / name;
        try {
            const std::unique_ptr<OpenFile> file = files.open(leftover, OpenMode::read);
            if (!file->lock(LockKind::exclusive, false)) {
                continue;  // still being written
            }
            if (std::optional<std::filesystem::path> made =
                    completed(files, folder, leftover, *file)) {
                done.push_back(*made);
            }
            files.remove(leftover);
        } catch (const FileError&) {
            // left as it is, for a later start to try again
        }
    }
    return done;
}

}  // namespace quorb
