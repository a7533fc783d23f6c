/*
 * Replays a recording onto a display and turns what was drawn into an asciicast with a title and
 * closing lines. The key source and the replay share that display: handing over a key first moves
 * the display's time, so the screens drawn in answer carry it. A separate check compares the
 * output with the recording and returns a message when they are one file.
 */
#include "replay/replay_cast.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "cli/file_identity.h"
#include "play/after_game.h"
#include "play/replay_command.h"
#include "replay/asciicast.h"
#include "replay/pacing.h"
#include "storage/utc_time.h"

namespace quorb {

namespace {

// The recorded keys as fast as they go, each one setting the time of what follows it.
class CastKeys : public KeySource {
  public:
    CastKeys(const Recording& recording, CastDisplay& display) : display_(display) {
        std::vector<std::uint32_t> times;
        for (const RecordedKey& key : recording.keys) {
            keys_.push_back(key.key);
            times.push_back(key.milliseconds);
        }
        // One time comes back for each key, so next_ can index both vectors. Times 500, 4500
        // become 500, 2500.
        times_ = cutTimes(times);
    }

    std::optional<Key> nextKey(std::string_view /*validKeys*/) override {
        if (next_ >= keys_.size()) {
            return std::nullopt;
        }
        // Set before the key is returned, because the game draws its answer only once it has the
        // key; later, that screen would carry the previous key's time.
        display_.setTime(times_[next_]);
        return keys_[next_++];
    }

  private:
    CastDisplay& display_;
    std::vector<Key> keys_;
    std::vector<std::uint32_t> times_;
    std::size_t next_ = 0;
};

// How the cast's title tells the ending.
std::string_view endingText(Ending ending) {
    // Without a default label a compiler can warn of an Ending that has no case here.
    switch (ending) {
        case Ending::offered:
            return "the Amulet offered";
        case Ending::died:
            return "the chosen one died";
        case Ending::quit:
            return "the chosen one gave up";
        case Ending::left:
            return "left by the player";
        case Ending::interrupted:
            break;
    }
    return endingName(ending);
}

}  // namespace

std::string castTitle(const Recording& recording, const ReplayResult& result) {
    const Outcome& outcome = result.outcome;
    return "quorb: " + (result.god.empty() ? std::string("no god chosen") : result.god) + ", " +
           std::string(endingText(outcome.ending)) + ", seed " + std::to_string(recording.seed) +
           " (tithe " + std::to_string(outcome.tithe) + ", score " + std::to_string(outcome.score) +
           ")";
}

std::vector<std::string> castClosingLines(const Recording& recording) {
    // The seed's line as quorb words it after a game.
    std::vector<std::string> lines = {seedLine(recording.seed)};
    std::string command =
        "Play the same game: QUORB_SEED=" + std::to_string(recording.seed) + " quorb";
    // Each argument is quoted by itself, so one with spaces stays one and an empty one still
    // shows.
    for (const std::string& argument : recording.arguments) {
        command += ' ';
        command += shellQuoted(argument);
    }
    lines.push_back(std::move(command));
    return lines;
}

Cast castRecording(const Recording& recording) {
    CastDisplay display;
    CastKeys keys(recording, display);
    Cast cast;
    cast.result = replayRecording(recording, keys, &display);
    cast.title = castTitle(recording, cast.result);
    cast.closing = castClosingLines(recording);
    // Must come before writeLines, whose output takes the time set here: after a last time of 4600
    // the lines come at 5600.
    display.setTime(display.lastTime() + kClosingPause);
    display.writeLines(cast.closing);
    CastHeader header;
    header.height = std::max(recording.height, Screen::kMinimumHeight);  // as the model has it
    // A start that gives no seconds leaves the timestamp 0 instead of failing the cast.
    header.timestamp = utcSeconds(recording.started).value_or(0);
    header.title = cast.title;
    cast.text = asciicastText(header, display.events());
    return cast;
}

std::optional<std::string> castOverRecording(const ReplayOptions& options,
                                             const std::string& path) {
    // Identities are compared, not the text of paths, so links and relative names are caught too.
    const FileIdentity recording = identityOfPath(path);
    if (options.castToStdout()) {
        const std::optional<FileIdentity> out = identityOfDescriptor(STDOUT_FILENO);
        if (out && cannotShare(*out, recording)) {
            return "standard output and the recording " + path + " are the same file";
        }
    } else if (cannotShare(identityOfPath(options.castFile), recording)) {
        const char* option = options.mode == ReplayOptions::Mode::html ? "--html " : "--cast ";
        return option + options.castFile + " and the recording " + path + " are the same file";
    }
    return std::nullopt;
}

}  // namespace quorb
