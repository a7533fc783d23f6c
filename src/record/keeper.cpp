#include "record/keeper.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

#include "listing/ranks_around.h"
#include "record/kept_summary.h"
#include "record/leftovers.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/utc_time.h"

namespace quorb {

namespace {

constexpr std::string_view kNotScored = "; the score was not added";
// The games folder and the program's folder above it: no one else may write either, or they
// could put a link in the way between the start and the end of a game.
constexpr std::size_t kOwnGamesFolders = 2;

// What a step's failure costs: this game's recording, or nothing it can name.
enum class Cost { unnamed, recording };

// Runs one step of the keeping; whatever it throws becomes a line of problems, which says
// first what the failure cost.
void guarded(std::vector<std::string>& problems, const std::function<void()>& step,
             Cost cost = Cost::unnamed) {
    const std::string lost = cost == Cost::recording ? std::string(kRecordingNotKept) : "";
    const std::string said = cost == Cost::recording ? lost : "cannot keep the game's record: ";
    try {
        step();
    } catch (const FileError& failure) {
        problems.push_back(lost + failure.what());
    } catch (const std::bad_alloc&) {
        problems.push_back(said + "not enough memory");
    } catch (const std::exception& failure) {
        problems.push_back(said + failure.what());
    }
}

// Where entry, just added, stands among the games of its contest in table (read before it was
// added), with the rows around it; nothing when it is not found.
std::optional<ScoreStanding> standingAmong(const ScoreEntry& entry, ScoreTable table) {
    // Only this game's contest is ranked, moved out of the table that is not needed after.
    ScoreStanding standing;
    standing.entry = entry;
    standing.ordinary = isOrdinary(entry);
    ScoreTable apart{true, {}, 0};
    for (ScoreEntry& other : table.entries) {
        if (isOrdinary(other) == standing.ordinary) {
            apart.entries.push_back(std::move(other));
        }
    }
    apart.entries.push_back(entry);
    const std::vector<ScoreEntry> contest = rankedScores(std::move(apart), true);
    const auto place = std::find(contest.begin(), contest.end(), entry);
    if (place == contest.end()) {
        return std::nullopt;
    }
    standing.rank = static_cast<std::size_t>(place - contest.begin()) + 1;
    standing.games = contest.size();
    for (const std::size_t rank : ranksAround(standing.rank, standing.games)) {
        standing.around.push_back({rank, contest[rank - 1]});
    }
    return standing;
}

std::set<std::string> recordingNames(const ScoreTable& table) {
    std::set<std::string> names;
    for (const ScoreEntry& entry : table.entries) {
        names.insert(entry.recording);
    }
    return names;
}

}  // namespace

std::uint32_t keyTime(std::chrono::steady_clock::duration since) {
    constexpr auto kLatest = std::numeric_limits<std::uint32_t>::max();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<std::uint32_t>(
        std::clamp<std::chrono::milliseconds::rep>(milliseconds, 0, kLatest));
}

RecordKeeper::RecordKeeper(FileSystem& files, const KeepSettings& settings, const Recording& header)
    : files_(files),
      settings_(settings),
      header_(header),
      start_(std::chrono::steady_clock::now()) {
    guarded(
        problems_, [this] { start(); }, Cost::recording);
}

void RecordKeeper::start() {
    if (settings_.recordTo) {
        if (!settings_.recordTo->empty()) {
            file_.emplace(RecordingFile::atPath(files_, *settings_.recordTo, header_));
        }
        return;
    }
    if (!settings_.personAtKeys) {
        return;
    }
    if (!settings_.places.games) {
        problems_.push_back(std::string(kRecordingNotKept) +
                            "neither XDG_STATE_HOME nor HOME says where");
        return;
    }
    const std::filesystem::path& games = *settings_.places.games;
    makeFolders(files_, games, kOwnGamesFolders);
    // Under the folder's lock, so that another start never sees this game's file before its
    // own lock is on it.
    const FolderLock lock(files_, games, settings_.waiting);
    Completion completion = completeInterrupted(files_, games, [this] {
        const std::optional<ScoreTable> table = readTable(false);
        return table ? recordingNames(*table) : std::set<std::string>{};
    });
    std::move(completion.problems.begin(), completion.problems.end(),
              std::back_inserter(problems_));
    file_.emplace(RecordingFile::inFolder(files_, games, header_));
}

void RecordKeeper::add(const RecordedKey& key) {
    if (file_) {
        file_->add(key);
    }
}

std::uint32_t RecordKeeper::elapsed() const {
    return keyTime(std::chrono::steady_clock::now() - start_);
}

void RecordKeeper::finish(const GameSummary& summary, std::chrono::system_clock::time_point ended) {
    if (!summary.begun) {
        file_.reset();  // no god was chosen: no game to keep
        return;
    }
    KeptGame kept;
    kept.seed = header_.seed;
    guarded(problems_, [&] {
        if (settings_.recordTo || !settings_.places.games || !settings_.personAtKeys || !file_) {
            finishAtPath(summary, kept, ended);
        } else {
            finishInFolder(summary, kept, ended);
        }
    });
    file_.reset();
    if (settings_.personAtKeys) {
        kept_ = std::move(kept);
    }
}

void RecordKeeper::finishAtPath(const GameSummary& summary, KeptGame& kept,
                                std::chrono::system_clock::time_point ended) {
    std::string recording;
    if (file_) {
        guarded(
            problems_,
            [&] {
                const std::filesystem::path placed = file_->finish(outcomeOf(summary));
                // A device or a pipe keeps nothing that could be watched again.
                if (files_.status(placed).kind == FileStatus::Kind::regular) {
                    kept.recording = std::filesystem::absolute(placed);
                    recording = kept.recording->string();
                }
            },
            Cost::recording);
        file_.reset();
    }
    if (settings_.personAtKeys && isReckoned(summary.ending)) {
        addScores(summary, readTable(true), recording, ended, kept);
    }
}

void RecordKeeper::finishInFolder(const GameSummary& summary, KeptGame& kept,
                                  std::chrono::system_clock::time_point ended) {
    const std::filesystem::path& games = *settings_.places.games;
    const bool scored = isReckoned(summary.ending);
    std::optional<FolderLock> lock;
    try {
        lock.emplace(files_, games, settings_.waiting);
    } catch (const FileError& failure) {
        if (file_) {
            file_->leaveForLater();
        }
        problems_.push_back(std::string(failure.what()) +
                            "; the recording is left for the next game to finish" +
                            (scored ? std::string(kNotScored) : ""));
        return;
    }
    // Read once, under the folder's lock: the names it holds are spared and never given again.
    std::optional<ScoreTable> read = readTable(scored);
    const bool tableRead = read.has_value();
    std::set<std::string> spared = read ? recordingNames(*read) : std::set<std::string>{};
    std::string recording;
    if (file_) {
        guarded(
            problems_,
            [&] {
                const std::filesystem::path placed = file_->finish(outcomeOf(summary), spared);
                recording = placed.filename().string();
                kept.recording = std::filesystem::absolute(placed);
            },
            Cost::recording);
        file_.reset();
    }
    if (scored) {
        addScores(summary, std::move(read), recording, ended, kept);
    }
    // Without the table, what it names cannot be told apart: then nothing is pruned.
    if (tableRead || !settings_.places.scores) {
        spared.insert(recording);
        pruneRecordings(files_, games, spared);
    }
    if (!recording.empty()) {
        const std::vector<std::filesystem::path> all = listRecordings(files_, games);
        kept.newestInFolder = !all.empty() && all.back() == games / recording;
    }
}

std::optional<ScoreTable> RecordKeeper::readTable(bool scoring) {
    if (!settings_.places.scores) {
        if (scoring) {
            problems_.emplace_back(
                "cannot add the score: neither XDG_DATA_HOME nor HOME says where");
        }
        return std::nullopt;
    }
    try {
        return readScores(files_, *settings_.places.scores, settings_.waiting);
    } catch (const FileError& failure) {
        problems_.push_back(std::string(failure.what()) + (scoring ? std::string(kNotScored) : ""));
        return std::nullopt;
    }
}

void RecordKeeper::addScores(const GameSummary& summary, std::optional<ScoreTable> table,
                             const std::string& recording,
                             std::chrono::system_clock::time_point ended, KeptGame& kept) {
    const ScoreEntry entry =
        scoreEntryOf(summary, header_.seed, header_.seedGiven, utcText(ended), recording);
    if (table) {
        kept.standing = addScore(entry, std::move(*table));
    }
    kept.shared = addSharedScore(entry);
}

std::optional<ScoreStanding> RecordKeeper::addScore(const ScoreEntry& entry, ScoreTable table) {
    try {
        appendScore(files_, *settings_.places.scores, entry, settings_.waiting);
    } catch (const FileError& failure) {
        problems_.push_back(std::string(failure.what()) + std::string(kNotScored));
        return std::nullopt;
    }
    return standingAmong(entry, std::move(table));
}

std::optional<ScoreStanding> RecordKeeper::addSharedScore(ScoreEntry entry) {
    SharedTable* shared = settings_.shared;
    if (shared == nullptr || !shared->file) {
        if (shared != nullptr && shared->problem) {
            problems_.push_back(*shared->problem + std::string(kNotScored));
        }
        return std::nullopt;
    }
    entry.user = settings_.user;
    ScoreTable before;
    try {
        before = quorb::addSharedScore(files_, *shared->file, entry, settings_.waiting);
    } catch (const FileError& failure) {
        problems_.push_back(std::string(failure.what()) + std::string(kNotScored));
        return std::nullopt;
    }
    shared->file.reset();  // one line a game: the file is done with
    if (before.damaged > 0) {
        problems_.push_back("the machine's score table " + shared->path.string() + ": " +
                            damagedNote(before.damaged));
    }
    return standingAmong(entry, std::move(before));
}

}  // namespace quorb
