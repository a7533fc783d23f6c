#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "storage/file_system.h"
#include "storage/files.h"
#include "storage/score_table.h"

namespace quorb {

/// The group whose games meet in the machine's table, and which the table must belong to.
inline constexpr std::string_view kSharedGroup = "games";

/// Where the machine's table is, fixed when quorb was built; nothing for a quorb built
/// without one.
std::optional<std::filesystem::path> sharedScoresPath();

/// The machine's table as quorb finds it at start-up, before it gives up its group.
struct SharedTable {
    std::filesystem::path path;
    /// Open to read and to add lines at its end; nothing when there is no table or it was
    /// refused. Closed on exec, and never handed to code that opens files by name.
    std::unique_ptr<OpenFile> file;
    /// Why it was refused, in one line; nothing when it was not.
    std::optional<std::string> problem;
};

/// Why a file found as the machine's table (fstat's `found`) must not be trusted: a link, not
/// a regular file, not root's, not of `group` (nothing: there is no such group), or writable
/// by others than its owner and group. Nothing when it may be used.
std::optional<std::string> sharedTableProblem(const FileStatus& found,
                                              std::optional<std::uint32_t> group);

/// Opens the table at path to append (no link followed, never made) and checks it; never
/// throws. No file there, or a folder above it missing, is no table and no problem.
SharedTable openSharedTable(FileSystem& files, const std::filesystem::path& path,
                            std::optional<std::uint32_t> group);

/// Reads the machine's table by name, to list it (no privilege needed), after the same checks;
/// a line without a user counts as damaged. No file there is a table that does not exist;
/// throws FileError when it cannot be read or is refused.
ScoreTable readSharedScores(FileSystem& files, const std::filesystem::path& path,
                            std::optional<std::uint32_t> group, const LockWait& wait);

/// Adds entry (its user set) to the table opened at start-up, under an exclusive lock taken as
/// `wait` says, and returns the table as it was before, read from its start under the same
/// lock (lines without a user damaged). Call it once: the file is read from where it stands.
/// Throws FileError; nothing is ever cut from the file.
ScoreTable addSharedScore(FileSystem& files, OpenFile& table, const ScoreEntry& entry,
                          const LockWait& wait);

}  // namespace quorb
