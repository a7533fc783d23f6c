#include "replay/replay_source.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "record/recording_file.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/score_table.h"

namespace quorb {

namespace {

std::string gamesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " game" : " games");
}

// Where the games a rank without --all skips are to be found.
std::string apartNote(std::size_t apart) {
    if (apart == 0) {
        return {};
    }
    return " (" + std::to_string(apart) + " seeded or debug " +
           (apart == 1 ? "game is" : "games are") + " ranked with --all)";
}

}  // namespace

std::variant<std::filesystem::path, std::string> recordingPath(FileSystem& files,
                                                               const GameChoice& choice, bool all,
                                                               const Places& places,
                                                               const LockWait& wait) {
    constexpr std::string_view kNoGames =
        "no games folder: neither XDG_STATE_HOME nor HOME says where";
    if (choice.kind == GameChoice::Kind::file) {
        return std::filesystem::path(choice.file);
    }
    if (choice.kind == GameChoice::Kind::last) {
        if (!places.games) {
            return std::string(kNoGames);
        }
        const std::vector<std::filesystem::path> recordings = listRecordings(files, *places.games);
        if (recordings.empty()) {
            return "no recordings in " + places.games->string();
        }
        return recordings.back();
    }
    if (!places.scores) {
        return std::string("no score table: neither XDG_DATA_HOME nor HOME says where");
    }
    std::vector<ScoreEntry> ranked;
    std::size_t apart = 0;  // the games ranked only with --all, when it was not given
    try {
        ScoreTable scores = readScores(files, *places.scores, wait);
        if (!all) {
            apart = static_cast<std::size_t>(
                std::count_if(scores.entries.begin(), scores.entries.end(),
                              [](const ScoreEntry& entry) { return !isOrdinary(entry); }));
        }
        ranked = rankedScores(std::move(scores), all);
    } catch (const FileError& error) {
        return std::string(error.what());
    }
    const std::string table = all ? "quorb-scores --all" : "quorb-scores";
    if (choice.rank > ranked.size()) {
        return table + " has no rank " + std::to_string(choice.rank) + ": it ranks " +
               gamesText(ranked.size()) + apartNote(apart);
    }
    const std::string& recording = ranked[choice.rank - 1].recording;
    if (recording.empty()) {
        return "rank " + std::to_string(choice.rank) + " of " + table + " has no recording";
    }
    if (recording.find('/') != std::string::npos) {
        return std::filesystem::path(recording);
    }
    if (!places.games) {
        return std::string(kNoGames);
    }
    return *places.games / recording;
}

std::variant<Recording, std::string> loadRecording(FileSystem& files,
                                                   const std::filesystem::path& file,
                                                   std::string_view version, bool otherVersion) {
    std::string text;
    try {
        text = readWholeFile(files, file);
    } catch (const FileError& error) {
        return std::string(error.what());
    }
    ParsedRecording parsed = parseRecording(text);
    if (!parsed.recording) {
        return file.string() + ": " + parsed.problem;
    }
    if (parsed.recording->version != version && !otherVersion) {
        return file.string() + ": recorded by quorb " + parsed.recording->version +
               ", which this quorb-replay " + std::string(version) + " cannot play again";
    }
    return std::move(*parsed.recording);
}

std::string stepPlace(const ReplayResult& result, const Recording& recording) {
    if (result.inStep) {
        return "in step";
    }
    return result.firstMismatch ? "out of step at key " + std::to_string(*result.firstMismatch) +
                                      " of " + std::to_string(recording.keys.size())
                                : "out of step at the end";
}

std::string stepText(const ReplayResult& result, const Recording& recording,
                     std::string_view version) {
    std::string text = stepPlace(result, recording);
    if (result.inStep) {
        return text;
    }
    text += ": " + result.why;
    if (recording.version != version) {
        text += " (recorded by quorb " + recording.version + ", replayed by " +
                std::string(version) + ")";
    }
    return text;
}

std::string endLine(const ReplayResult& result, const Recording& recording,
                    std::optional<std::size_t> quitAt) {
    const std::string keys = std::to_string(recording.keys.size());
    if (quitAt) {
        return "replay ended: quit at key " + std::to_string(*quitAt) + " of " + keys;
    }
    if (result.inStep) {
        return "replay ended: in step (" + keys + (recording.keys.size() == 1 ? " key)" : " keys)");
    }
    return "replay ended: " + stepPlace(result, recording);
}

}  // namespace quorb
