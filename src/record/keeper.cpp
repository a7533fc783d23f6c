#include "record/keeper.h"

#include <algorithm>

#include "record/kept_summary.h"
#include "record/leftovers.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/utc_time.h"

namespace quorb {

RecordKeeper::RecordKeeper(FileSystem& files, const KeepSettings& settings, const Recording& header)
    : files_(files),
      settings_(settings),
      header_(header),
      start_(std::chrono::steady_clock::now()) {
    try {
        if (settings_.recordTo) {
            if (!settings_.recordTo->empty()) {
                file_.emplace(RecordingFile::atPath(files_, *settings_.recordTo, header_));
            }
        } else if (settings_.personAtKeys) {
            if (!settings_.places.games) {
                problems_.emplace_back(
                    "cannot record the game: neither XDG_STATE_HOME nor HOME says where");
                return;
            }
            makeFolders(files_, *settings_.places.games);
            completeInterrupted(files_, *settings_.places.games);
            file_.emplace(RecordingFile::inFolder(files_, *settings_.places.games, header_));
        }
    } catch (const FileError& error) {
        problems_.emplace_back(error.what());
    }
}

void RecordKeeper::add(const RecordedKey& key) {
    if (file_) {
        file_->add(key);
    }
}

std::uint32_t RecordKeeper::elapsed() const {
    const auto since = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void RecordKeeper::finish(const GameSummary& summary, std::chrono::system_clock::time_point ended) {
    if (!summary.begun) {
        file_.reset();  // no god was chosen: no game to keep
        return;
    }
    std::string recording;
    KeptGame kept;
    kept.seed = header_.seed;
    if (file_) {
        try {
            const std::filesystem::path placed = file_->finish(outcomeOf(summary));
            const std::filesystem::path absolute = std::filesystem::absolute(placed);
            recording = settings_.recordTo ? absolute.string() : placed.filename().string();
            kept.recording = absolute;
        } catch (const FileError& error) {
            problems_.emplace_back(error.what());
        }
        file_.reset();
    }
    if (!settings_.personAtKeys) {
        return;
    }
    if (isReckoned(summary.ending)) {
        kept.standing = addScore(summary, recording, ended);
    }
    kept_ = std::move(kept);
    if (settings_.places.games && !settings_.recordTo) {
        prune();
    }
}

void RecordKeeper::prune() {
    std::vector<std::string> spared;
    if (settings_.places.scores) {
        try {
            for (const ScoreEntry& entry : readScores(files_, *settings_.places.scores).entries) {
                spared.push_back(entry.recording);
            }
        } catch (const FileError&) {
            return;  // without the table, nothing it names can be told apart: keep all
        }
    }
    pruneRecordings(files_, *settings_.places.games, spared);
}

std::optional<ScoreStanding> RecordKeeper::addScore(const GameSummary& summary,
                                                    const std::string& recording,
                                                    std::chrono::system_clock::time_point ended) {
    if (!settings_.places.scores) {
        problems_.emplace_back("cannot add the score: neither XDG_DATA_HOME nor HOME says where");
        return std::nullopt;
    }
    ScoreStanding standing;
    standing.entry =
        scoreEntryOf(summary, header_.seed, header_.seedGiven, utcText(ended), recording);
    ScoreTable table;
    try {
        appendScore(files_, *settings_.places.scores, standing.entry);
        table = readScores(files_, *settings_.places.scores);
    } catch (const FileError& error) {
        problems_.emplace_back(error.what());
        return std::nullopt;
    }
    standing.ordinary = isOrdinary(standing.entry);
    std::vector<ScoreEntry> contest = rankedScores(table, false);
    if (!standing.ordinary) {
        ScoreTable apart{true, {}, 0};
        std::copy_if(table.entries.begin(), table.entries.end(), std::back_inserter(apart.entries),
                     [](const ScoreEntry& other) { return !isOrdinary(other); });
        contest = rankedScores(apart, true);
    }
    const auto place = std::find(contest.begin(), contest.end(), standing.entry);
    if (place == contest.end()) {
        return std::nullopt;
    }
    standing.rank = static_cast<std::size_t>(place - contest.begin()) + 1;
    standing.games = contest.size();
    standing.best = contest.front();
    return standing;
}

}  // namespace quorb
