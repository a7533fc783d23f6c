#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "record/replay.h"
#include "replay/replay_options.h"
#include "storage/file_system.h"
#include "storage/files.h"
#include "storage/places.h"
#include "storage/recording.h"

namespace quorb {

/// The machine's table, which a rank counts unless the player asks for their own.
struct MachineTable {
    /// Where it is; nothing for a quorb built without one.
    std::optional<std::filesystem::path> path;
    /// The group it must be of (see sharedTableProblem).
    std::optional<std::uint32_t> group;
    /// The player's login name: only their games' recordings are theirs to replay.
    std::string user;
    /// --mine: the player's own table, whatever the machine keeps.
    bool mine = false;
};

/// The file of the chosen game: the file itself, the recording of rank N of the table
/// quorb-scores lists (the machine's when there is one and `machine` does not say mine, else
/// the player's own; among every game with `all`), a name in the games folder or a path when
/// it holds a '/', or the newest recording of the games folder; else one line for the player
/// on why there is none, as for a rank of the machine's that is another user's game. A locked
/// table is waited for as `wait` says.
std::variant<std::filesystem::path, std::string> recordingPath(FileSystem& files,
                                                               const GameChoice& choice, bool all,
                                                               const Places& places,
                                                               const LockWait& wait,
                                                               const MachineTable& machine = {});

/// The recording in file, whole and, unless another version is allowed, made by this
/// version of the game; otherwise one line naming the file and what is wrong with it.
std::variant<Recording, std::string> loadRecording(FileSystem& files,
                                                   const std::filesystem::path& file,
                                                   std::string_view version,
                                                   bool otherVersion = false);

/// "in step", "out of step at key 12 of 340", or "out of step at the end".
std::string stepPlace(const ReplayResult& result, const Recording& recording);

/// "in step", "out of step at key 12 of 340: WHY", or "out of step at the end: WHY"; for a
/// recording of a version other than `version`, with a note of both.
std::string stepText(const ReplayResult& result, const Recording& recording,
                     std::string_view version);

/// What a replay on a terminal says at its end: "replay ended: in step (340 keys)",
/// "replay ended: out of step at key 12 of 340" (or "at the end"), or, when the player quit
/// it after `quitAt` keys, "replay ended: quit at key 7 of 340".
std::string endLine(const ReplayResult& result, const Recording& recording,
                    std::optional<std::size_t> quitAt);

}  // namespace quorb
