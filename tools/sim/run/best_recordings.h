#pragma once

// --record-best: the best games of a run, played again and written as recordings that
// quorb-replay shows.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/tally/best_games.h"
#include "sim/tally/policies.h"
#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"
#include "sim/tally/tally_file.h"
#include "storage/file_system.h"
#include "storage/recording.h"

namespace quorb {

/// Why recordings cannot be written in folder (it is missing, not a folder, or not
/// writable), found by making a file there and removing it; nothing when they can.
std::optional<std::string> folderProblem(FileSystem& files, const std::filesystem::path& folder);

/// The time the recordings say they started: that of SOURCE_DATE_EPOCH (seconds since
/// 1970) when it is set, so that runs give the same files, else now; as 2026-12-24T04:24:51Z.
/// Nothing when SOURCE_DATE_EPOCH is not a whole number of seconds.
std::optional<std::string> recordingStart(const char* sourceDateEpoch,
                                          std::chrono::system_clock::time_point now);

/// Why --record-best cannot take the saved run of the file name: it keeps no best games
/// (saved by an older quorb-sim, or merged with such a file), or another version played
/// them; nothing when it can.
std::optional<std::string> cannotRecord(const std::string& name, const SavedRun& saved);

/// The name of a policy's rank-th best game (rank from 1), as best-patient-007-seed123.quorb,
/// so that a folder lists them by policy and then rank.
std::string bestRecordingName(AnswerPolicy policy, std::size_t rank, std::uint32_t seed);

/// The game of seed as the run played it under policy, played again with the same keys, one
/// a second. Throws std::runtime_error when its tithe is not the one tallied: the tallies are
/// not of this program's games.
Recording bestRecording(const RunDescription& run, AnswerPolicy policy, const TitheSeed& game,
                        const std::string& started);

/// Writes the recordings of each policy's count best games (fewer when it kept fewer) into
/// folder, each whole or not at all, replacing files of the same names. Returns them, policy
/// by policy, best first; throws FileError, or std::runtime_error as bestRecording does.
std::vector<std::filesystem::path> writeBestRecordings(FileSystem& files, const RunDescription& run,
                                                       const RunTallies& tallies, std::size_t count,
                                                       const std::filesystem::path& folder,
                                                       const std::string& started);

}  // namespace quorb
