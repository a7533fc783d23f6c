#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "game/session.h"
#include "record/kept_summary.h"
#include "record/recording_keys.h"
#include "selection/command_line.h"
#include "storage/recording.h"
#include "support/answering_keys.h"

namespace quorb::testing {

/// The header of a recording made by a test: version "test", a given seed, the default
/// height, started 2026-12-24T04:24:51Z; no keys yet.
inline Recording recordingHeader(std::uint32_t seed, std::vector<std::string> arguments = {},
                                 int height = 25) {
    Recording recording;
    recording.version = "test";
    recording.arguments = std::move(arguments);
    recording.seed = seed;
    recording.seedGiven = true;
    recording.height = height;
    recording.started = "2026-12-24T04:24:51Z";
    return recording;
}

/// Plays one game on `keys` and records it as the quorb program would, one key every 250 ms.
inline Recording recordGame(KeySource& keys, std::uint32_t seed, std::vector<std::string> arguments,
                            int height = 25) {
    Recording recording = recordingHeader(seed, std::move(arguments), height);
    std::uint32_t clock = 0;
    RecordingKeys recorder(
        keys, [&clock] { return clock += 250; },
        [&recording](const RecordedKey& key) { recording.keys.push_back(key); });
    SessionSetup setup;
    setup.seed = seed;
    setup.words = splitCommandLine(joinArguments(recording.arguments));
    setup.height = height;
    GameSession session(recorder, std::move(setup));
    recording.outcome = outcomeOf(session.play());
    return recording;
}

}  // namespace quorb::testing
