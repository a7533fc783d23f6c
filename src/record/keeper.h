#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "record/places.h"
#include "record/recording.h"
#include "record/recording_file.h"

namespace quorb {

struct Game;

/// What decides how a run of the game is kept.
struct KeepSettings {
    /// Standard input is a terminal: a person plays, so the game is recorded in the games
    /// folder and scored.
    bool personAtKeys = false;
    /// QUORB_RECORD as set: a file to record to in any mode; empty records nothing.
    std::optional<std::string> recordTo;
    Places places;
};

/// The recording and the score of one game: started before the first key, written a key at
/// a time, finished when the game is over. Nothing it fails to save stops the game; each
/// failure becomes one line of problems().
class RecordKeeper {
  public:
    /// Finishes what games that died left in the games folder, then starts the recording.
    RecordKeeper(const KeepSettings& settings, const Recording& header);

    /// One key read, as RecordingKeys hands it on.
    void add(const RecordedKey& key);
    /// Milliseconds since the keeper started.
    std::uint32_t elapsed() const;

    /// The game is over: the recording gets its outcome and its name, and a game that
    /// reached its reckoning with a person at the keys is added to the score table. A game
    /// that never got past the choice of a god leaves nothing.
    void finish(const Game& game, bool reachedReckoning, bool inputEnded);

    /// The lines to show the player after the game: the rank, the best so far, the seed and
    /// the command that replays it. Empty unless a person played.
    const std::vector<std::string>& report() const { return report_; }
    /// What could not be saved, and why.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    void addScore(const Game& game, const std::string& recording);

    KeepSettings settings_;
    Recording header_;
    std::chrono::steady_clock::time_point start_;
    std::optional<RecordingFile> file_;
    std::vector<std::string> report_;
    std::vector<std::string> problems_;
};

/// A UTC time as 2026-12-24T04:24:51Z.
std::string utcText(std::chrono::system_clock::time_point time);

/// 1st, 2nd, 3rd, 4th, 11th, 21st...
std::string ordinal(std::size_t number);

/// text quoted for a POSIX shell, when it needs it.
std::string shellQuoted(const std::string& text);

}  // namespace quorb
