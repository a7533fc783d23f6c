#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/session.h"
#include "listing/score_columns.h"
#include "record/recording_file.h"
#include "storage/file_system.h"
#include "storage/places.h"
#include "storage/recording.h"
#include "storage/score_table.h"
#include "storage/shared_table.h"

namespace quorb {

/// How a problem that cost this game's recording begins; the reason follows.
inline constexpr std::string_view kRecordingNotKept = "this game's recording was not kept: ";

/// What decides how a run of the game is kept.
struct KeepSettings {
    /// Standard input is a terminal: a person plays, so the game is recorded in the games
    /// folder and scored.
    bool personAtKeys = false;
    /// QUORB_RECORD as set: a file to record to in any mode; empty records nothing.
    std::optional<std::string> recordTo;
    Places places;
    /// How to wait for a lock another program holds on the table or the games folder.
    LockWait waiting;
    /// The machine's table as start-up found it, which a scored game is added to as well;
    /// nothing for a quorb without one. It outlives the keeper.
    SharedTable* shared = nullptr;
    /// The player's login name, which each line of the machine's table carries.
    std::string user;
};

/// The milliseconds of a key's time since the start; after 49 days, the last that the
/// recording's 32 bits hold, so that times never go back.
std::uint32_t keyTime(std::chrono::steady_clock::duration since);

/// Where a scored game stands among the others of its contest: the ordinary games, or the
/// seeded and debug ones, which are ranked apart.
struct ScoreStanding {
    std::size_t rank = 0;   ///< from 1
    std::size_t games = 0;  ///< in the contest, this one included
    bool ordinary = true;   ///< the contest of the ordinary games
    ScoreEntry entry;       ///< this game's line
    /// The contest's rows that a list around this game shows (see ranksAround), best first,
    /// this game's among them.
    std::vector<RankedScore> around;
};

/// What was kept of a game that a person played, for the words after it.
struct KeptGame {
    std::uint32_t seed = 0;
    /// The recording's place, absolute; nothing when it was not kept.
    std::optional<std::filesystem::path> recording;
    /// The recording is the newest of the games folder by its start, which quorb-replay's
    /// `last` opens; false for QUORB_RECORD's, and where a later start is there (a clock set
    /// back).
    bool newestInFolder = false;
    /// Where the score landed; nothing when the game was not scored or its line not found.
    std::optional<ScoreStanding> standing;
    /// Where it landed in the machine's table, every user's games together; nothing when it
    /// was not added there.
    std::optional<ScoreStanding> shared;
};

/// The recording and the score of one game: started before the first key, written a key at
/// a time, finished when the game is over. Nothing it fails to save stops the game; each
/// failure (of any kind, running out of memory too) becomes one line of problems(), which
/// begins with kRecordingNotKept when it cost this game's recording, and ends in "; the score
/// was not added" when it cost its score (in the player's table, or in the machine's, which
/// the line names). Damaged lines in the machine's table are one line too.
class RecordKeeper {
  public:
    /// Finishes what games that died left in the games folder, then starts the recording.
    RecordKeeper(FileSystem& files, const KeepSettings& settings, const Recording& header);

    /// One key read, as RecordingKeys hands it on.
    void add(const RecordedKey& key);
    /// Milliseconds since the keeper started.
    std::uint32_t elapsed() const;

    /// The game is over: the recording gets its outcome and its name, and a game that
    /// reached its reckoning with a person at the keys is added to the score table and to the
    /// machine's (as ended at `ended`), then the games folder is pruned, all under the
    /// folder's lock. A game that never got past the choice of a god leaves nothing.
    void finish(const GameSummary& summary,
                std::chrono::system_clock::time_point ended = std::chrono::system_clock::now());

    /// What was kept, once a person's game is finished; nothing otherwise.
    const std::optional<KeptGame>& kept() const { return kept_; }
    /// What could not be saved, and why.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    void start();
    void finishInFolder(const GameSummary& summary, KeptGame& kept,
                        std::chrono::system_clock::time_point ended);
    void finishAtPath(const GameSummary& summary, KeptGame& kept,
                      std::chrono::system_clock::time_point ended);
    /// The table, or nothing (the problem noted, and, when `scoring`, that the score was not
    /// added) when it cannot be read.
    std::optional<ScoreTable> readTable(bool scoring);
    /// Adds the game to the player's table (when it was read) and to the machine's.
    void addScores(const GameSummary& summary, std::optional<ScoreTable> table,
                   const std::string& recording, std::chrono::system_clock::time_point ended,
                   KeptGame& kept);
    std::optional<ScoreStanding> addScore(const ScoreEntry& entry, ScoreTable table);
    std::optional<ScoreStanding> addSharedScore(ScoreEntry entry);

    FileSystem& files_;
    KeepSettings settings_;
    Recording header_;
    std::chrono::steady_clock::time_point start_;
    std::optional<RecordingFile> file_;
    std::optional<KeptGame> kept_;
    std::vector<std::string> problems_;
};

}  // namespace quorb
