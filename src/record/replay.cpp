#include "record/replay.h"

#include <vector>

#include "console/console.h"
#include "console/quit.h"
#include "console/recorded_keys.h"
#include "game/startup.h"
#include "record/recording_keys.h"
#include "selection/command_line.h"
#include "state/game.h"

namespace quorb {

namespace {

CommandWords wordsOf(const Recording& recording) {
    std::vector<const char*> argv = {"quorb"};
    for (const std::string& argument : recording.arguments) {
        argv.push_back(argument.c_str());
    }
    return splitCommandLine(joinArguments(static_cast<int>(argv.size()), argv.data()));
}

std::string outcomeText(const Outcome& outcome) {
    return outcome.ending + ", score " + std::to_string(outcome.score) + ", tithe " +
           std::to_string(outcome.tithe) + ", " + std::to_string(outcome.turns) + " turns, level " +
           std::to_string(outcome.deepest);
}

}  // namespace

ReplayResult replayRecording(const Recording& recording, KeySource& keys, Display* display) {
    ReplayResult result;
    const std::vector<RecordedKey>& recorded = recording.keys;
    std::size_t index = 0;
    RecordingKeys watched(
        keys, [] { return std::uint32_t{0}; },
        [&](const RecordedKey& key) {
            if (!result.firstMismatch &&
                (index >= recorded.size() || key.check != recorded[index].check ||
                 key.key != recorded[index].key)) {
                result.firstMismatch = index + 1;
                result.why =
                    "the game stood elsewhere when it read key " + std::to_string(index + 1);
            }
            ++index;
        });
    Console console(watched, recording.height, display);
    console.setDiscarding(display == nullptr);
    Game game(console);
    watched.watch(game);
    seedGenerator(game, recording.seed);
    bool reached = false;
    try {
        runGame(game, wordsOf(recording));
        reached = true;
    } catch (const QuitProgram&) {
        // the quit key or the last key: the outcome says which
    }
    console.present();
    result.god = game.deity.name;
    result.outcome = outcomeOf(game, reached, watched.inputEnded());
    if (!result.firstMismatch && watched.keysRead() < recorded.size()) {
        result.firstMismatch = watched.keysRead() + 1;
        result.why = "the game was over before key " + std::to_string(watched.keysRead() + 1);
    }
    if (!recording.outcome) {
        result.why = result.firstMismatch ? result.why : "the recording has no outcome";
        return result;
    }
    if (result.outcome != *recording.outcome && result.why.empty()) {
        result.why =
            "it ended " + outcomeText(result.outcome) + ", not " + outcomeText(*recording.outcome);
    }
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
