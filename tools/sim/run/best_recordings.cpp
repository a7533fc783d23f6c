/*
 * Turns the best games of a run, which the tallies keep only as a seed and a tithe, into full
 * recordings by playing them again. Three checks give a reason to refuse early: the folder and the
 * start time are settled before the first game, and each saved file is checked as it is merged.
 * writeBestRecordings then goes through the policies and ranks, and bestRecording replays each
 * game and compares its tithe with the tallied one before anything is written for it.
 */
#include "sim/run/best_recordings.h"

#include <cstdio>
#include <stdexcept>

#include "console/screen.h"
#include "sim/run/headless.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/utc_time.h"
#include "storage/version.h"

namespace quorb {

std::optional<std::string> folderProblem(FileSystem& files, const std::filesystem::path& folder) {
    // The X's are a pattern for a unique name, so the trial cannot overwrite a file already there;
    // probe then holds the name made, which remove needs.
    std::filesystem::path probe = folder / ".quorb-sim-XXXXXX";
    try {
        files.createUnique(probe).reset();
    } catch (const FileError& failure) {
        // The message names the folder the user gave, not the trial file.
        return fileError("write recordings in", folder, failure.error()).what();
    }
    files.remove(probe);
    return std::nullopt;
}

std::optional<std::string> recordingStart(const char* sourceDateEpoch,
                                          std::chrono::system_clock::time_point now) {
    // Only an unset variable means now. An empty one is set, and is refused like any other text
    // that is not a number.
    if (sourceDateEpoch == nullptr) {
        return utcText(now);
    }
    return utcTextOfSeconds(sourceDateEpoch);
}

// This program must be the one that played the games, to play them again.
std::optional<std::string> cannotRecord(const std::string& name, const SavedRun& saved) {
    for (const PolicyTally& tally : saved.tallies.policies) {
        // One policy without its best games refuses the whole file. This comes before the version
        // check, so a file failing both gets this reason.
        if (!tally.best.known()) {
            return name +
                   " keeps no best games for --record-best: it was saved by an older "
                   "quorb-sim, or merged with such a file";
        }
    }
    if (saved.version != programVersion()) {
        return "--record-best plays the games again with quorb-sim " +
               std::string(programVersion()) + ", but " + name + " was saved by quorb-sim " +
               saved.version;
    }
    return std::nullopt;
}

std::string bestRecordingName(AnswerPolicy policy, std::size_t rank, std::uint32_t seed) {
    char digits[8];
    // Padding to three digits keeps names in rank order up to 999: rank 7 gives 007, rank 1000
    // gives 1000.
    std::snprintf(digits, sizeof digits, "%03zu", rank);
    return "best-" + std::string(policyName(policy)) + "-" + digits + "-seed" +
           std::to_string(seed) + ".quorb";
}

Recording bestRecording(const RunDescription& run, AnswerPolicy policy, const TitheSeed& game,
                        const std::string& started) {
    // The run's settings name a single policy while the run may have several, so a copy takes the
    // policy this game was played under.
    GameSettings settings = run.settings;
    settings.policy = policy;
    RecordedGame played = recordHeadless(settings, game.seed);
    if (played.outcome.tithe != game.tithe) {
        throw std::runtime_error("the game of seed " + std::to_string(game.seed) + " under " +
                                 std::string(policyName(policy)) + " came to a tithe of " +
                                 std::to_string(played.outcome.tithe) +
                                 " when played again, not the " + std::to_string(game.tithe) +
                                 " tallied");
    }
    Recording recording;
    recording.version = std::string(programVersion());
    // The words carry role, alignment and debug but not the policy, whose answers are in the keys.
    recording.arguments = commandWords(settings);
    recording.seed = game.seed;
    recording.seedGiven = true;
    recording.height = Screen::kDefaultHeight;
    recording.started = started;
    recording.keys = std::move(played.keys);
    recording.outcome = played.outcome;
    return recording;
}

std::vector<std::filesystem::path> writeBestRecordings(FileSystem& files, const RunDescription& run,
                                                       const RunTallies& tallies, std::size_t count,
                                                       const std::filesystem::path& folder,
                                                       const std::string& started) {
    std::vector<std::filesystem::path> written;
    // Policy p of the run belongs to tally p, so both lists must be in the same order.
    for (std::size_t p = 0; p < run.policies.size() && p < tallies.policies.size(); ++p) {
        const std::vector<TitheSeed>& best = tallies.policies[p].best.games();
        // Ranks count from 1 and the list from 0; a count of 10 with 4 games kept writes 4 files.
        for (std::size_t rank = 1; rank <= count && rank <= best.size(); ++rank) {
            const TitheSeed& game = best[rank - 1];
            const Recording recording = bestRecording(run, run.policies[p], game, started);
            written.push_back(folder / bestRecordingName(run.policies[p], rank, game.seed));
            // If a game or a write fails, the exception ends the loop, and the files finished
            // before it stay in the folder.
            writeFileAtomically(files, written.back(), formatRecording(recording));
        }
    }
    return written;
}

}  // namespace quorb
