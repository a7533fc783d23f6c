#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "record/recording.h"

namespace quorb {

/// How many recordings a games folder keeps, besides those the score table names.
inline constexpr std::size_t kRecordingsKept = 100;

/// A recording being written as the game goes: a temporary file, locked by this process,
/// beside where it will end up; one write per key. Nothing is kept if it is destroyed
/// unfinished (the game never began). Errors after the start are remembered, not thrown,
/// so that the game plays on.
class RecordingFile {
  public:
    /// Starts a recording in the games folder (made if missing) under a name of its own.
    /// Throws RecordError.
    static RecordingFile inFolder(const std::filesystem::path& folder, const Recording& header);
    /// Starts a recording that will be moved to file (QUORB_RECORD). Throws RecordError.
    static RecordingFile atPath(const std::filesystem::path& file, const Recording& header);

    RecordingFile(RecordingFile&& other) noexcept;
    RecordingFile& operator=(RecordingFile&& other) noexcept;
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;
    /// Removes the temporary file if the recording was not finished.
    ~RecordingFile();

    /// Adds one key line, in one write; a failure is remembered and ends the writing.
    void add(const RecordedKey& key);
    /// Adds the outcome, syncs, and moves the file into place (in a folder: under a name
    /// of the start time, the seed and the ending, never over another). Returns where it
    /// went; throws RecordError, the temporary file then removed.
    std::filesystem::path finish(const Outcome& outcome);
    /// Drops the recording.
    void discard();

    /// The first error while keys were added, or empty.
    const std::string& problem() const { return problem_; }

  private:
    RecordingFile(std::filesystem::path temporary, std::filesystem::path target, bool inFolder,
                  int fd, const Recording& header);

    std::filesystem::path temporary_;
    std::filesystem::path target_;  // the file, or the folder
    bool inFolder_ = true;
    int fd_ = -1;
    Recording header_;  // without keys: what the file's name is made of
    std::string problem_;
};

/// The name a finished recording takes in a games folder: the start time, the seed and the
/// ending, as 20261224T042451Z-12345-died.quorb, so that names sort by time.
std::string recordingName(const Recording& recording, const std::string& ending);

/// Finishes the temporary recordings in folder left by games that died (their lock free,
/// their process gone) as "interrupted", replaying them to find where they stood. Returns
/// the recordings made; damaged leftovers are removed.
std::vector<std::filesystem::path> completeInterrupted(const std::filesystem::path& folder);

/// Removes all but the newest kept recordings of folder, sparing those in `spared` (names).
void pruneRecordings(const std::filesystem::path& folder, const std::vector<std::string>& spared,
                     std::size_t kept = kRecordingsKept);

/// The recordings of folder, oldest first (by name).
std::vector<std::filesystem::path> listRecordings(const std::filesystem::path& folder);

}  // namespace quorb
