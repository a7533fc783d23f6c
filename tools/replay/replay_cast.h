#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/replay.h"
#include "replay/replay_options.h"
#include "storage/recording.h"

namespace quorb {

/// The title of a replay's cast: the god, how the game ended, the seed, the tithe and the
/// score, as "quorb: Huan Ti, the Amulet offered, seed 29018 (tithe 7, score 70)".
std::string castTitle(const Recording& recording, const ReplayResult& result);

/// The lines a cast ends on: the seed as quorb gives it after a game, and the command that
/// plays the same game, "Play the same game: QUORB_SEED=N quorb ARGS" (the recording's
/// arguments, quoted for a shell where they need it).
std::vector<std::string> castClosingLines(const Recording& recording);

/// How long after the last screen a cast's closing lines come, in milliseconds.
inline constexpr std::uint32_t kClosingPause = 1000;

/// A recording's replay as an asciicast.
struct Cast {
    std::string text;                  ///< the whole asciicast file
    ReplayResult result;               ///< how the replay went
    std::string title;                 ///< the cast's title
    std::vector<std::string> closing;  ///< the lines it ends on
};

/// Replays the recording onto an asciicast of its screen height: each screen at the time
/// of the key it follows (gaps cut to kLongestGap), dated from the recording's start, then
/// the closing lines below the last screen, kClosingPause after it.
Cast castRecording(const Recording& recording);

/// Why the cast (or page) that options ask for must not be written: where it goes (the file,
/// or standard output) is the recording at path itself, by any name or link; nothing if not.
std::optional<std::string> castOverRecording(const ReplayOptions& options, const std::string& path);

}  // namespace quorb
