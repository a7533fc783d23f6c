#include "sim/run/best_recordings.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/screen.h"
#include "storage/files.h"
#include "record/keeper.h"
#include "storage/version.h"
#include "sim/run/headless.h"
#include "sim/tally/tally_format.h"
#include "sim/tally/version_number.h"

namespace quorb {

std::optional<std::string> folderProblem(const std::filesystem::path& folder) {
    std::string probe = (folder / ".quorb-sim-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd == -1) {
        return "cannot write recordings in " + folder.string() + ": " + std::strerror(errno);
    }
    close(fd);
    unlink(probe.c_str());
    return std::nullopt;
}

std::optional<std::string> recordingStart(const char* sourceDateEpoch,
                                          std::chrono::system_clock::time_point now) {
    if (sourceDateEpoch == nullptr) {
        return utcText(now);
    }
    // Up to the last second of 9999, which the time's four digits of year can say.
    constexpr std::int64_t kLatest = 253402300799;
    const auto seconds = tally_format::number<std::int64_t>(sourceDateEpoch);
    if (!seconds || *seconds < 0 || *seconds > kLatest) {
        return std::nullopt;
    }
    return utcText(std::chrono::system_clock::time_point(std::chrono::seconds(*seconds)));
}

// This program must be the one that played the games, to play them again.
std::optional<std::string> cannotRecord(const std::string& name, const SavedRun& saved) {
    for (const PolicyTally& tally : saved.tallies.policies) {
        if (!tally.best.known()) {
            return name +
                   " keeps no best games for --record-best: it was saved by an older "
                   "quorb-sim, or merged with such a file";
        }
    }
    if (saved.version != versionNumber()) {
        return "--record-best plays the games again with quorb-sim " +
               std::string(versionNumber()) + ", but " + name + " was saved by quorb-sim " +
               saved.version;
    }
    return std::nullopt;
}

std::string bestRecordingName(AnswerPolicy policy, std::size_t rank, std::uint32_t seed) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03zu", rank);
    return "best-" + std::string(policyName(policy)) + "-" + digits + "-seed" +
           std::to_string(seed) + ".quorb";
}

Recording bestRecording(const RunDescription& run, AnswerPolicy policy, const TitheSeed& game,
                        const std::string& started) {
    GameSettings settings = run.settings;
    settings.policy = policy;
    RecordedGame played = recordHeadless(settings, game.seed);
    if (played.outcome.tithe != game.tithe) {
        throw RecordError("the game of seed " + std::to_string(game.seed) + " under " +
                          std::string(policyName(policy)) + " came to a tithe of " +
                          std::to_string(played.outcome.tithe) + " when played again, not the " +
                          std::to_string(game.tithe) + " tallied");
    }
    Recording recording;
    recording.version = std::string(programVersion());
    recording.arguments = commandWords(settings);
    recording.seed = game.seed;
    recording.seedGiven = true;
    recording.height = Screen::kDefaultHeight;
    recording.started = started;
    recording.keys = std::move(played.keys);
    recording.outcome = std::move(played.outcome);
    return recording;
}

std::vector<std::filesystem::path> writeBestRecordings(const RunDescription& run,
                                                       const RunTallies& tallies, std::size_t count,
                                                       const std::filesystem::path& folder,
                                                       const std::string& started) {
    std::vector<std::filesystem::path> written;
    for (std::size_t p = 0; p < run.policies.size() && p < tallies.policies.size(); ++p) {
        const std::vector<TitheSeed>& best = tallies.policies[p].best.games();
        for (std::size_t rank = 1; rank <= count && rank <= best.size(); ++rank) {
            const TitheSeed& game = best[rank - 1];
            const Recording recording = bestRecording(run, run.policies[p], game, started);
            written.push_back(folder / bestRecordingName(run.policies[p], rank, game.seed));
            writeFileAtomically(written.back(), formatRecording(recording));
        }
    }
    return written;
}

}  // namespace quorb
