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

namespace quorb::testing {

/// A player who answers every question: help where it is offered, yes, the first key a
/// prompt offers otherwise, and never the quit key; after `keysBeforeQuit` keys, when that
/// is set, it quits at the first prompt that lets it.
class AnsweringKeys : public KeySource {
  public:
    explicit AnsweringKeys(std::optional<std::size_t> keysBeforeQuit = std::nullopt)
        : quitAfter_(keysBeforeQuit) {}
    std::optional<Key> nextKey(std::string_view validKeys) override {
        if (quitAfter_ && given_++ >= *quitAfter_ &&
            validKeys.find('q') != std::string_view::npos) {
            return Key("q");
        }
        for (const char preferred : {'h', 'y'}) {
            if (validKeys.find(preferred) != std::string_view::npos) {
                return Key(1, preferred);
            }
        }
        for (const char key : validKeys) {
            if (key != 'q') {
                return Key(1, key);
            }
        }
        return Key(" ");
    }

  private:
    std::optional<std::size_t> quitAfter_;
    std::size_t given_ = 0;
};

/// Plays one game on `keys` and records it as the quorb program would, one key every 250 ms.
inline Recording recordGame(KeySource& keys, std::uint32_t seed, std::vector<std::string> arguments,
                            int height = 25) {
    Recording recording;
    recording.version = "test";
    recording.arguments = std::move(arguments);
    recording.seed = seed;
    recording.seedGiven = true;
    recording.height = height;
    recording.started = "2026-12-24T04:24:51Z";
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
