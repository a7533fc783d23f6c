#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/tally/chunk_sink.h"
#include "sim/tally/game_result.h"
#include "sim/tally/policies.h"

namespace quorb {

/// The header row of --csv, ending in a line feed.
std::string csvHeader();

/// The rows of games firstGame, firstGame + 1, ... of a run from firstSeed, each game's
/// results one per policy in the run's order.
std::string csvRows(std::uint64_t firstGame, std::uint32_t firstSeed,
                    const std::vector<AnswerPolicy>& policies,
                    const std::vector<GameResult>& results);

/// Where text goes, all of it; throws FileError when it cannot.
using TextWriter = std::function<void(std::string_view)>;

/// Writes the rows of a run in game order whatever order the threads finish in, holding at
/// most a few chunks per thread that arrive early. Stops at the first failed write.
class CsvWriter : public ChunkSink {
  public:
    /// Writes the header at once. The rows number the games from firstGame, the run's number
    /// of the first game taken (a shard's first), the game of seed firstSeed + firstGame.
    CsvWriter(TextWriter writer, std::uint32_t firstSeed, std::vector<AnswerPolicy> policies,
              std::uint64_t firstGame = 0);
    bool take(std::uint64_t firstGame, const std::vector<GameResult>& results) override;
    /// Whether every write so far succeeded; the errno of the first failure otherwise.
    bool ok() const;
    int error() const;

  private:
    bool write(const std::string& text);  // with lock_ held

    TextWriter write_;
    std::uint32_t firstSeed_;
    std::vector<AnswerPolicy> policies_;
    std::uint64_t firstGame_;
    mutable std::mutex lock_;
    std::condition_variable written_;
    std::uint64_t nextGame_ = 0;
    std::map<std::uint64_t, std::pair<std::uint64_t, std::string>> early_;  ///< by first game
    int error_ = 0;
    bool failed_ = false;
};

}  // namespace quorb
