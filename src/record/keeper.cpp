#include "record/keeper.h"

#include <algorithm>
#include <ctime>

#include "record/files.h"
#include "record/recording_keys.h"
#include "record/scores.h"
#include "state/game.h"

namespace quorb {

namespace {
std::string pointsText(std::int32_t points) {
    return std::to_string(points) + (points == 1 ? " point" : " points");
}
}  // namespace

std::string utcText(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) {
        return "1970-01-01T00:00:00Z";
    }
    return text;
}

std::string ordinal(std::size_t number) {
    const std::size_t lastTwo = number % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (number % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(number) + suffix;
}

std::string shellQuoted(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '/' || c == '.' || c == '-' || c == '_' || c == ':' || c == '+';
    });
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

RecordKeeper::RecordKeeper(const KeepSettings& settings, const Recording& header)
    : settings_(settings), header_(header), start_(std::chrono::steady_clock::now()) {
    try {
        if (settings_.recordTo) {
            if (!settings_.recordTo->empty()) {
                file_.emplace(RecordingFile::atPath(*settings_.recordTo, header_));
            }
        } else if (settings_.personAtKeys) {
            if (!settings_.places.games) {
                throw RecordError(
                    "cannot record the game: neither XDG_STATE_HOME nor HOME says where");
            }
            makeFolders(*settings_.places.games);
            completeInterrupted(*settings_.places.games);
            file_.emplace(RecordingFile::inFolder(*settings_.places.games, header_));
        }
    } catch (const RecordError& error) {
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

void RecordKeeper::finish(const Game& game, bool reachedReckoning, bool inputEnded) {
    if (game.stage == Stage::selection) {
        file_.reset();  // no god was chosen: no game to keep
        return;
    }
    std::string recording;
    std::string replayCommand;
    if (file_) {
        try {
            const std::filesystem::path placed =
                file_->finish(outcomeOf(game, reachedReckoning, inputEnded));
            const bool inGames = !settings_.recordTo;
            recording =
                inGames ? placed.filename().string() : std::filesystem::absolute(placed).string();
            replayCommand =
                "quorb-replay " + shellQuoted(std::filesystem::absolute(placed).string());
        } catch (const RecordError& error) {
            problems_.emplace_back(error.what());
        }
        file_.reset();
    }
    if (!settings_.personAtKeys) {
        return;
    }
    if (reachedReckoning) {
        addScore(game, recording);
    }
    report_.push_back("This game's seed was " + std::to_string(header_.seed) + ".");
    if (!replayCommand.empty()) {
        report_.push_back("Watch it again: " + replayCommand);
    }
    if (settings_.places.games && !settings_.recordTo) {
        std::vector<std::string> spared;
        if (settings_.places.scores) {
            try {
                for (const ScoreEntry& entry : readScores(*settings_.places.scores).entries) {
                    spared.push_back(entry.recording);
                }
            } catch (const RecordError&) {
                return;  // without the table, nothing it names can be told apart: keep all
            }
        }
        pruneRecordings(*settings_.places.games, spared);
    }
}

void RecordKeeper::addScore(const Game& game, const std::string& recording) {
    if (!settings_.places.scores) {
        problems_.emplace_back("cannot add the score: neither XDG_DATA_HOME nor HOME says where");
        return;
    }
    const ScoreEntry entry = scoreEntryOf(game, header_.seed, header_.seedGiven,
                                          utcText(std::chrono::system_clock::now()), recording);
    ScoreTable table;
    try {
        appendScore(*settings_.places.scores, entry);
        table = readScores(*settings_.places.scores);
    } catch (const RecordError& error) {
        problems_.emplace_back(error.what());
        return;
    }
    const bool ordinary = isOrdinary(entry);
    const std::vector<ScoreEntry> ranked = rankedScores(table, false);
    std::vector<ScoreEntry> contest = ranked;
    if (!ordinary) {
        contest.clear();
        for (const ScoreEntry& other : table.entries) {
            if (!isOrdinary(other)) {
                contest.push_back(other);
            }
        }
        contest = rankedScores(ScoreTable{true, contest, 0}, true);
    }
    const auto place = std::find(contest.begin(), contest.end(), entry);
    if (place == contest.end()) {
        return;
    }
    const auto rank = static_cast<std::size_t>(place - contest.begin()) + 1;
    const std::string games = ordinary ? "" : " games with a given seed or in debug mode";
    report_.push_back("Your tithe of " + pointsText(entry.tithe) + " is your " + ordinal(rank) +
                      " best of " + std::to_string(contest.size()) + games + ".");
    if (rank == 1) {
        report_.push_back("That is your best so far.");
    } else {
        const ScoreEntry& best = contest.front();
        report_.push_back("Your best so far: " + pointsText(best.tithe) + " (" + best.god + ", " +
                          best.ended.substr(0, 10) + ").");
    }
}

}  // namespace quorb
