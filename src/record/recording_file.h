#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "storage/file_error.h"
#include "storage/file_system.h"
#include "storage/files.h"
#include "storage/recording.h"

namespace quorb {

/// How many recordings a games folder keeps, besides those the score table names.
inline constexpr std::size_t kRecordingsKept = 100;

/// A recording being written as the game goes: a temporary file, made by this process and
/// locked by it, beside where it will end up; one write per key. A device or a pipe named by
/// QUORB_RECORD is written as it is instead. Nothing is kept if it is destroyed unfinished
/// (the game never began). Errors after the start are remembered, not thrown, so that the
/// game plays on.
class RecordingFile {
  public:
    /// Starts a recording in the games folder (made if missing) under a name of its own.
    /// Throws FileError.
    static RecordingFile inFolder(FileSystem& files, const std::filesystem::path& folder,
                                  const Recording& header);
    /// Starts a recording that will be moved to file (QUORB_RECORD), or to the file a link
    /// there names, or written straight to a device or a pipe there. Throws FileError.
    static RecordingFile atPath(FileSystem& files, const std::filesystem::path& file,
                                const Recording& header);

    RecordingFile(RecordingFile&& other) noexcept = default;
    RecordingFile& operator=(RecordingFile&& other) noexcept;
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;
    /// Removes the temporary file if the recording was not finished.
    ~RecordingFile();

    /// Adds one key line, in one write; a failure is remembered and ends the writing.
    void add(const RecordedKey& key);
    /// Adds the outcome, syncs, and moves the file into place (in a folder: under a name
    /// of the start time, the seed and the ending, never over another nor one in `taken`).
    /// Returns where it went; throws FileError, the temporary file then removed.
    std::filesystem::path finish(const Outcome& outcome, const std::set<std::string>& taken = {});
    /// Drops the recording.
    void discard();
    /// Lets the temporary file go as it is, for the next start to finish (see
    /// completeInterrupted).
    void leaveForLater() { file_.reset(); }

  private:
    RecordingFile(FileSystem& files, std::filesystem::path temporary, std::filesystem::path target,
                  bool inFolder, std::unique_ptr<OpenFile> file, const Recording& header);
    /// Writes text, or remembers why it could not.
    void write(std::string_view text);

    FileSystem* files_;
    std::filesystem::path temporary_;  // empty when writing a device or a pipe as it is
    std::filesystem::path target_;     // the file, or the folder
    bool inFolder_ = true;
    std::unique_ptr<OpenFile> file_;
    Recording header_;  // without keys: what the file's name is made of
    std::optional<FileError> problem_;
};

/// The name a finished recording takes in a games folder: the start time, the seed and the
/// ending, as 20261224T042451Z-12345-died.quorb, so that names sort by time.
std::string recordingName(const Recording& recording, Ending ending);

/// Gives the finished file `from` the name `name` in folder, or NAME-2, NAME-3... (before its
/// extension) when that exists or is in `taken`, never replacing another file; returns where
/// it went. Throws FileError.
std::filesystem::path placeRecording(FileSystem& files, const std::filesystem::path& from,
                                     const std::filesystem::path& folder, const std::string& name,
                                     const std::set<std::string>& taken = {});

/// The start time (as 20261224T042451Z) in the name of a recording of this program's own
/// naming, START-SEED-ENDING.quorb or START-SEED-ENDING-N.quorb; nothing for any other name.
std::optional<std::string> recordingStart(std::string_view name);

/// Removes all but the newest kept recordings of folder, sparing those in `spared` (names);
/// only files of the program's own naming are counted or removed.
void pruneRecordings(FileSystem& files, const std::filesystem::path& folder,
                     const std::set<std::string>& spared, std::size_t kept = kRecordingsKept);

/// The recordings of folder of the program's own naming (regular files, not links), oldest
/// first by their start time.
std::vector<std::filesystem::path> listRecordings(FileSystem& files,
                                                  const std::filesystem::path& folder);

/// The lock on a games folder, held while recordings are placed, named in the score table and
/// pruned, so that games ending together do not take one name or remove what another keeps.
class FolderLock {
  public:
    /// Takes the lock as `wait` says. Throws FileError.
    FolderLock(FileSystem& files, const std::filesystem::path& folder, const LockWait& wait);

  private:
    std::unique_ptr<OpenFile> file_;
};

/// Whether a name in a games folder is a recording's temporary file.
bool isTemporaryRecording(const std::string& name);

}  // namespace quorb
