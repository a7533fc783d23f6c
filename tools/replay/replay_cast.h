#pragma once

#include <optional>
#include <string>

#include "record/replay.h"
#include "replay/replay_options.h"
#include "storage/recording.h"

namespace quorb {

/// The title of a replay's cast: the god and how the game ended.
std::string castTitle(const ReplayResult& result);

/// A recording's replay as an asciicast.
struct Cast {
    std::string text;     ///< the whole asciicast file
    ReplayResult result;  ///< how the replay went
};

/// Replays the recording onto an asciicast of its screen height: each screen at the time
/// of the key it follows (gaps cut to kLongestGap), dated from the recording's start.
Cast castRecording(const Recording& recording);

/// Why the cast that options ask for must not be written: where it goes (the file, or
/// standard output) is the recording at path itself, by any name or link; nothing if not.
std::optional<std::string> castOverRecording(const ReplayOptions& options, const std::string& path);

}  // namespace quorb
