#include "replay_source.h"

#include <vector>

#include "record/files.h"
#include "record/recording_file.h"
#include "record/scores.h"

namespace quorb {

std::filesystem::path recordingPath(const GameChoice& choice, bool all, const Places& places) {
    if (choice.kind == GameChoice::Kind::file) {
        return choice.file;
    }
    if (choice.kind == GameChoice::Kind::last) {
        if (!places.games) {
            throw RecordError("no games folder: neither XDG_STATE_HOME nor HOME says where");
        }
        const std::vector<std::filesystem::path> recordings = listRecordings(*places.games);
        if (recordings.empty()) {
            throw RecordError("no recordings in " + places.games->string());
        }
        return recordings.back();
    }
    if (!places.scores) {
        throw RecordError("no score table: neither XDG_DATA_HOME nor HOME says where");
    }
    const std::vector<ScoreEntry> ranked = rankedScores(readScores(*places.scores), all);
    const std::string table = all ? "quorb-scores --all" : "quorb-scores";
    if (choice.rank > ranked.size()) {
        throw RecordError(table + " has no rank " + std::to_string(choice.rank) + ": it ranks " +
                          std::to_string(ranked.size()) +
                          (ranked.size() == 1 ? " game" : " games"));
    }
    const std::string& recording = ranked[choice.rank - 1].recording;
    if (recording.empty()) {
        throw RecordError("rank " + std::to_string(choice.rank) + " of " + table +
                          " has no recording");
    }
    if (recording.find('/') != std::string::npos) {
        return recording;
    }
    if (!places.games) {
        throw RecordError("no games folder: neither XDG_STATE_HOME nor HOME says where");
    }
    return *places.games / recording;
}

std::variant<Recording, std::string> loadRecording(const std::filesystem::path& file,
                                                   std::string_view version, bool otherVersion) {
    std::string text;
    try {
        text = readWholeFile(file);
    } catch (const RecordError& error) {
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

std::string stepText(const ReplayResult& result, const Recording& recording,
                     std::string_view version) {
    if (result.inStep) {
        return "in step";
    }
    std::string text = result.firstMismatch
                           ? "out of step at key " + std::to_string(*result.firstMismatch) +
                                 " of " + std::to_string(recording.keys.size()) + ": " + result.why
                           : "out of step at the end: " + result.why;
    if (recording.version != version) {
        text += " (recorded by quorb " + recording.version + ", replayed by " +
                std::string(version) + ")";
    }
    return text;
}

}  // namespace quorb
