#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/ending.h"
#include "storage/file_system.h"
#include "storage/files.h"

namespace quorb {

/// One line of the score table: a game that reached its final reckoning.
struct ScoreEntry {
    std::string version;
    std::string ended;  ///< UTC, as 2026-12-24T04:24:51Z
    std::int32_t tithe = 0;
    std::int32_t score = 0;
    Ending ending = Ending::died;  ///< one of the reckoning's
    std::int32_t turns = 0;
    std::int32_t deepest = 0;
    std::string god;
    std::string alignment;
    std::string profession;  ///< the god's
    std::string race;        ///< the chosen one's
    std::string gender;
    std::string devoteeProfession;
    std::string rank;
    std::uint32_t seed = 0;
    bool seedGiven = false;
    bool debug = false;
    /// The recording: a name in the games folder, or a path (QUORB_RECORD).
    std::string recording;
    /// The login name of the player, in the machine's table only; empty in a player's own.
    std::string user;
    bool operator==(const ScoreEntry& other) const = default;
};

/// A seeded or debug game is another contest, ranked apart.
inline bool isOrdinary(const ScoreEntry& entry) { return !entry.seedGiven && !entry.debug; }

/// The line for an entry: tab-separated key=value fields, '\n' at the end; the user field only
/// when there is a user, every control character and '=' of it escaped.
std::string scoreLine(const ScoreEntry& entry);
/// The entry a line holds (without its '\n'); nothing when it does not parse. Fields it
/// does not know are skipped, so later versions' lines still read.
std::optional<ScoreEntry> parseScoreLine(std::string_view line);

/// The table as read: its entries in file order and the lines that did not parse.
struct ScoreTable {
    bool exists = false;
    std::vector<ScoreEntry> entries;
    std::size_t damaged = 0;
};

/// A line longer than this is damaged: no game writes one.
inline constexpr std::size_t kLongestScoreLine = 65536;

/// Reads an open table from where it stands to its end, in pieces, under a lock of that kind
/// taken as `wait` says and held after; a line may end in "\n" or "\r\n". Throws FileError.
ScoreTable readScoreLines(FileSystem& files, OpenFile& file, LockKind lock, const LockWait& wait);
/// Adds the entry's line to the end of a table opened to append (and locked), in one write, on
/// a line of its own, then syncs; throws FileError.
void appendScoreLine(OpenFile& file, const ScoreEntry& entry);

/// Reads the table in pieces, once, under a shared lock taken as `wait` says; a line may end
/// in "\n" or "\r\n". A missing file is an empty table; throws FileError when it cannot be
/// read or is not the user's own (see openOwn).
ScoreTable readScores(FileSystem& files, const std::filesystem::path& file, const LockWait& wait);
/// Appends one line under an exclusive lock taken as `wait` says, then syncs; makes the folder.
/// Throws FileError, as readScores does.
void appendScore(FileSystem& files, const std::filesystem::path& file, const ScoreEntry& entry,
                 const LockWait& wait);

/// The entries ranked by tithe, best first (ties: the higher score, then the earlier end):
/// only the ordinary games, or all of them. Pass a table no longer needed with std::move: a
/// large one is then not copied.
std::vector<ScoreEntry> rankedScores(ScoreTable table, bool all);

/// "1 damaged line skipped", "3 damaged lines skipped", or empty.
std::string damagedNote(std::size_t damaged);

}  // namespace quorb
