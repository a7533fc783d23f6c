#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/keys.h"
#include "storage/recording.h"

namespace quorb {

class Display;

/// What playing a recording again came to.
struct ReplayResult {
    Outcome outcome;  ///< the outcome the replay reached
    bool inStep = false;
    /// The first key (counting from 1) at which the replay went out of step; nothing when it
    /// stayed in step, or when only the outcome differs.
    std::optional<std::size_t> firstMismatch;
    /// One phrase on how it went out of step, empty when in step.
    std::string why;
    /// The god's name the replay came to; empty when no god was chosen.
    std::string god;
    /// The game got past the choice of a god, as GameSummary::begun.
    bool begun = false;
};

/// What a replay does once the game stands elsewhere than the recording says at a key wait.
enum class OutOfStep {
    playOn,  ///< plays every key to the end
    stop,    ///< ends the game there, at that wait, as at the end of input
};

/// Plays the recorded game again with the game's own code: the recording's arguments, seed
/// and height, with keys from `keys` (which must give the recording's keys in order), shown
/// on `display`, or on nothing (as fast as it goes) when that is nullptr. Each key wait is
/// compared with the recording, and the outcome with its last line.
ReplayResult replayRecording(const Recording& recording, KeySource& keys, Display* display,
                             OutOfStep outOfStep = OutOfStep::playOn);

/// replayRecording with the recording's own keys and no display.
ReplayResult checkRecording(const Recording& recording);

}  // namespace quorb
