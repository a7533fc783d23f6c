#include "replay/replay_cast.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "cli/file_identity.h"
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
        times_ = cutTimes(times);
    }

    std::optional<Key> nextKey(std::string_view /*validKeys*/) override {
        if (next_ >= keys_.size()) {
            return std::nullopt;
        }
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

std::string castTitle(const ReplayResult& result) {
    const Outcome& outcome = result.outcome;
    return "quorb: " + (result.god.empty() ? std::string("no god chosen") : result.god) + ", " +
           std::string(endingText(outcome.ending)) + " (tithe " + std::to_string(outcome.tithe) +
           ", score " + std::to_string(outcome.score) + ")";
}

Cast castRecording(const Recording& recording) {
    CastDisplay display;
    CastKeys keys(recording, display);
    Cast cast;
    cast.result = replayRecording(recording, keys, &display);
    CastHeader header;
    header.height = std::max(recording.height, Screen::kMinimumHeight);  // as the model has it
    header.timestamp = utcSeconds(recording.started).value_or(0);
    header.title = castTitle(cast.result);
    cast.text = asciicastText(header, display.events());
    return cast;
}

std::optional<std::string> castOverRecording(const ReplayOptions& options,
                                             const std::string& path) {
    const FileIdentity recording = identityOfPath(path);
    if (options.castToStdout()) {
        const std::optional<FileIdentity> out = identityOfDescriptor(STDOUT_FILENO);
        if (out && cannotShare(*out, recording)) {
            return "standard output and the recording " + path + " are the same file";
        }
    } else if (cannotShare(identityOfPath(options.castFile), recording)) {
        return "--cast " + options.castFile + " and the recording " + path + " are the same file";
    }
    return std::nullopt;
}

}  // namespace quorb
