/*
 * Plays a recording again and tells whether the game goes the same way. A session gets the
 * recorded seed, arguments and height, and its keys pass through RecordingKeys, whose sink
 * compares each key and check with the recorded ones. StopOutOfStep can stand in front of that to
 * end the keys before a wrong one is read. Both note the first mismatch, counted from 1, in the
 * same ReplayResult, and the outcomes are compared last.
 */
#include "record/replay.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/recorded_keys.h"
#include "game/session.h"
#include "record/kept_summary.h"
#include "record/recording_keys.h"
#include "selection/command_line.h"

namespace quorb {

namespace {

std::string outcomeText(const Outcome& outcome) {
    return std::string(endingName(outcome.ending)) + ", score " + std::to_string(outcome.score) +
           ", tithe " + std::to_string(outcome.tithe) + ", " + std::to_string(outcome.turns) +
           " turns, level " + std::to_string(outcome.deepest);
}

std::string standingElsewhere(std::size_t key) {
    return "the game stood elsewhere when it read key " + std::to_string(key);
}

// Ends the keys at the first wait where the game stands elsewhere than the recording says,
// before that key is read, and from then on.
class StopOutOfStep : public KeySource {
  public:
    StopOutOfStep(KeySource& inner, const Recording& recording, ReplayResult& result)
        : inner_(inner), recording_(recording), result_(result) {}

    std::optional<Key> nextKey(std::string_view validKeys) override {
        const std::size_t index = read_;
        // Waits beyond the recorded keys have no check to compare with and go on to inner_.
        if (!result_.firstMismatch && game_ != nullptr && index < recording_.keys.size() &&
            stepCheck(*game_, validKeys) != recording_.keys[index].check) {
            result_.firstMismatch = index + 1;
            result_.why = standingElsewhere(index + 1);
        }
        if (result_.firstMismatch) {
            return std::nullopt;
        }
        ++read_;
        return inner_.nextKey(validKeys);
    }
    void watch(const Game& game) override {
        game_ = &game;
        inner_.watch(game);
    }

  private:
    KeySource& inner_;
    const Recording& recording_;
    ReplayResult& result_;
    const Game* game_ = nullptr;
    std::size_t read_ = 0;
};

}  // namespace

ReplayResult replayRecording(const Recording& recording, KeySource& keys, Display* display,
                             OutOfStep outOfStep) {
    ReplayResult result;
    const std::vector<RecordedKey>& recorded = recording.keys;
    std::size_t index = 0;
    // The clock can stand at 0 because the sink below does not look at the time.
    RecordingKeys watched(
        keys, [] { return std::uint32_t{0}; },
        [&](const RecordedKey& key) {
            // A key beyond the recorded ones is a mismatch too: with 30 recorded, reading one more
            // gives 31.
            if (!result.firstMismatch &&
                (index >= recorded.size() || key.check != recorded[index].check ||
                 key.key != recorded[index].key)) {
                result.firstMismatch = index + 1;
                result.why = standingElsewhere(index + 1);
            }
            ++index;
        });
    SessionSetup setup;
    setup.seed = recording.seed;
    setup.words = splitCommandLine(joinArguments(recording.arguments));
    setup.height = recording.height;
    setup.display = display;
    setup.discardOutput = display == nullptr;
    StopOutOfStep stopping(watched, recording, result);
    // stopping passes its keys on from watched, so the sink sees them either way; the cast gives
    // both branches one type.
    KeySource& source = outOfStep == OutOfStep::stop ? static_cast<KeySource&>(stopping) : watched;
    GameSession session(source, std::move(setup));
    const GameSummary summary = session.play();
    result.god = summary.god;
    result.begun = summary.begun;
    result.outcome = outcomeOf(summary);
    // Keys left over mean the game ended early: 28 read of 30 gives 29. A mismatch found earlier
    // is kept.
    if (!result.firstMismatch && watched.keysRead() < recorded.size()) {
        result.firstMismatch = watched.keysRead() + 1;
        result.why = "the game was over before key " + std::to_string(watched.keysRead() + 1);
    }
    if (!recording.outcome) {
        // The lack of an outcome is named only if the keys agreed, and the return comes before
        // inStep is worked out.
        result.why = result.firstMismatch ? result.why : "the recording has no outcome";
        return result;
    }
    // A mismatch among the keys comes first as the reason, since a different ending would merely
    // follow from it.
    if (result.outcome != *recording.outcome && result.why.empty()) {
        result.why =
            "it ended " + outcomeText(result.outcome) + ", not " + outcomeText(*recording.outcome);
    }
    // The verdict rests on why alone, so whatever finds a difference has to fill it in.
    result.inStep = result.why.empty();
    return result;
}

ReplayResult checkRecording(const Recording& recording) {
    std::vector<Key> keys;
    keys.reserve(recording.keys.size());
    for (const RecordedKey& key : recording.keys) {
        keys.push_back(key.key);
    }
    RecordedKeys source(std::move(keys));
    return replayRecording(recording, source, nullptr);
}

}  // namespace quorb
