#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "state/ending.h"

namespace quorb {

/// The format's own number, on the first line; files of another number are refused.
inline constexpr int kRecordingFormat = 1;
/// The most bytes of a recording read back: some millions of keys, more than any game has.
inline constexpr std::size_t kLargestRecording = std::size_t{64} << 20U;

/// One key read by the game: when (milliseconds since the start), which, and a check of the
/// game's state at that key wait, so that a replay finds the first key it went out of step.
struct RecordedKey {
    std::uint32_t milliseconds = 0;
    Key key;
    std::uint32_t check = 0;
    bool operator==(const RecordedKey& other) const = default;
};

/// How a recorded game ended, as a replay must reach it again.
struct Outcome {
    Ending ending = Ending::interrupted;
    std::int32_t score = 0;
    std::int32_t tithe = 0;
    std::int32_t turns = 0;
    std::int32_t deepest = 0;
    bool operator==(const Outcome& other) const = default;
};

/// One game as a file holds it: enough to play it again exactly.
struct Recording {
    std::string version;  ///< the program version that played it
    std::vector<std::string> arguments;
    std::uint32_t seed = 0;
    bool seedGiven = false;  ///< the seed came from QUORB_SEED, not the clock
    int height = 25;         ///< the screen model's rows
    std::string started;     ///< UTC, as 2026-12-24T04:24:51Z
    std::vector<RecordedKey> keys;
    std::optional<Outcome> outcome;  ///< missing while the game goes on
    bool operator==(const Recording& other) const = default;
};

/// The lines before the first key: format, version, arguments, seed, height, start.
std::string recordingHeader(const Recording& recording);
/// One key's line, '\n' included.
std::string keyLine(const RecordedKey& key);
/// The last line, '\n' included.
std::string outcomeLine(const Outcome& outcome);
/// The whole file.
std::string formatRecording(const Recording& recording);

/// A recording read back, or what is wrong with the text (one short phrase, such as
/// "truncated: it has no outcome line").
struct ParsedRecording {
    std::optional<Recording> recording;
    std::string problem;
};

/// Reads a recording. A file without its outcome line is refused unless `unfinished` allows
/// it (a game still being played, or one that died); then a last line cut short is dropped.
ParsedRecording parseRecording(std::string_view text, bool unfinished = false);

}  // namespace quorb
