#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "record/keeper.h"

namespace quorb {

/// Where a quorb-replay to watch a game again was found, by looking at files, never by
/// running anything.
struct ReplayProgram {
    /// An executable quorb-replay in a folder of the PATH: its name alone runs it.
    bool onPath = false;
    /// The executable quorb-replay in the running quorb's folder, when there is one.
    std::optional<std::filesystem::path> beside;
};

/// Looks for an executable regular file named quorb-replay in each folder of `path` (PATH's
/// value: folders between ':', an empty one the current folder; nothing when PATH is unset)
/// and in the folder of `self` (the running program; empty when it is not known).
ReplayProgram findReplayProgram(const std::optional<std::string>& path,
                                const std::filesystem::path& self);

/// The command that watches the kept game again where the player is: `quorb-replay` when it
/// is on the PATH, else the path of the one beside quorb, else `quorb-replay` all the same;
/// then `last` for a recording of the games folder, or the recording's path. Paths are
/// shell-quoted. Nothing when no recording was kept.
std::optional<std::string> replayCommand(const KeptGame& kept, const ReplayProgram& replay);

/// text quoted for a POSIX shell, when it needs it.
std::string shellQuoted(const std::string& text);

}  // namespace quorb
