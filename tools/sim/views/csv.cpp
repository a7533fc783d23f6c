/*
 * Formats game results as CSV and writes them in game order while several threads deliver them. A
 * chunk whose turn has come is written together with the stored ones that follow it, an early one
 * is stored in early_, and one too far ahead blocks its thread. lock_ guards the state the threads
 * share. Chunks must follow one another from game 0 without gaps, since a missing one would hold
 * back all that come after it.
 */
#include "sim/views/csv.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "sim/views/row_labels.h"
#include "storage/file_error.h"

namespace quorb {

namespace {
// A chunk that arrives this many games ahead of the next one to write waits for it, so an
// unlucky slow chunk cannot make the others pile up without bound.
constexpr std::uint64_t kAheadLimit = 1 << 16;
}  // namespace

std::string csvHeader() {
    return "game,seed,profession,alignment,policy,ending,score,tithe,turns,deepest_level,"
           "answered,ignored,punished,sacrifice_worth,devotee_race,devotee_profession,devotee_"
           "gender\n";
}

std::string csvRows(std::uint64_t firstGame, std::uint32_t firstSeed,
                    const std::vector<AnswerPolicy>& policies,
                    const std::vector<GameResult>& results) {
    std::string text;
    const std::size_t perGame = std::max<std::size_t>(1, policies.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const GameResult& r = results[i];
        // With two policies and firstGame 10, result 5 belongs to game 12 and to the second
        // policy.
        const std::uint64_t game = firstGame + i / perGame;
        const auto seed = static_cast<std::uint32_t>(firstSeed + game);
        char row[256];
        // snprintf cuts a row at 255 characters, line feed included, so new columns or longer
        // labels must still fit.
        std::snprintf(row, sizeof row, "%llu,%u,%s,%s,%s,%s,%d,%d,%d,%d,%d,%d,%d,%d,%s,%s,%s\n",
                      static_cast<unsigned long long>(game), seed, professionLabel(r.role).c_str(),
                      alignmentLabel(r.alignment).c_str(),
                      std::string(policyName(policies[i % perGame])).c_str(),
                      std::string(endingName(r.ending)).c_str(), r.score, r.tithe, r.turns,
                      r.deepestLevel, r.answered, r.ignored, r.punished, r.sacrificeWorth,
                      raceLabel(r.devoteeRace).c_str(),
                      devoteeProfession(r.devoteeRole, r.devoteeGender).c_str(),
                      genderLabel(r.devoteeGender).c_str());
        text += row;
    }
    return text;
}

CsvWriter::CsvWriter(TextWriter writer, std::uint32_t firstSeed, std::vector<AnswerPolicy> policies,
                     std::uint64_t firstGame)
    : write_(std::move(writer)),
      firstSeed_(firstSeed),
      policies_(std::move(policies)),
      firstGame_(firstGame) {
    const std::scoped_lock guard(lock_);
    write(csvHeader());
}

bool CsvWriter::write(const std::string& text) {
    if (failed_) {
        return false;
    }
    try {
        write_(text);
    } catch (const FileError& failure) {
        failed_ = true;
        // An error of 0 becomes EIO, so error() is never 0 once a write has failed.
        error_ = failure.error() != 0 ? failure.error() : EIO;
        return false;
    }
    return true;
}

bool CsvWriter::take(std::uint64_t firstGame, const std::vector<GameResult>& results) {
    // Rows are formatted before the lock is taken, so threads wait for each other only to store or
    // write them.
    std::string rows = csvRows(firstGame_ + firstGame, firstSeed_, policies_, results);
    const std::uint64_t games = results.size() / std::max<std::size_t>(1, policies_.size());
    std::unique_lock guard(lock_);
    // The chunk next in turn never waits here, so the writer can always move on. With nextGame_ at
    // 0, a chunk from game 65536 passes and one from 65537 waits.
    written_.wait(guard, [&] { return failed_ || firstGame <= nextGame_ + kAheadLimit; });
    if (failed_) {
        return false;
    }
    if (firstGame != nextGame_) {
        early_.emplace(firstGame, std::make_pair(games, std::move(rows)));
        return true;
    }
    bool good = write(rows);
    nextGame_ += games;
    for (auto it = early_.begin(); good && it != early_.end() && it->first == nextGame_;
         it = early_.erase(it)) {
        good = write(it->second.second);
        nextGame_ += it->second.first;
    }
    // Wakes the waiting threads after a failure too; they would otherwise sleep on, as nothing
    // more gets written.
    written_.notify_all();
    return good;
}

bool CsvWriter::ok() const {
    const std::scoped_lock guard(lock_);
    return !failed_;
}

int CsvWriter::error() const {
    const std::scoped_lock guard(lock_);
    return error_;
}

}  // namespace quorb
