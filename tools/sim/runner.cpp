/*
 * Shares a run of games among threads by letting each claim the next chunk of indices from one
 * atomic counter until none are left. Results gather in a buffer of the thread's own and then go
 * into the common statistics under a lock, in whatever order the chunks finish.
 */
#include "runner.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace quorb {

namespace {
// Games are handed out in chunks, and a chunk's results are added under one lock, so the
// threads share a single set of histograms.
constexpr std::uint64_t kChunk = 256;
}  // namespace

RunStatistics runGames(const GameSettings& settings, std::uint64_t games, std::uint32_t start,
                       unsigned threads, std::atomic<std::uint64_t>& done) {
    RunStatistics statistics;
    std::mutex lock;
    std::atomic<std::uint64_t> next{0};
    auto work = [&] {
        std::vector<GameResult> results;
        results.reserve(kChunk);
        for (;;) {
            const std::uint64_t first = next.fetch_add(kChunk);
            if (first >= games) {
                return;
            }
            // The last chunk may be short: 600 games split into 0-255, 256-511 and 512-599.
            const std::uint64_t last = std::min(games, first + kChunk);
            results.clear();
            for (std::uint64_t i = first; i < last; ++i) {
                const auto seed = static_cast<std::uint32_t>(start + i);  // modulo 2^32
                results.push_back(playHeadless(settings, seed));
                done.fetch_add(1, std::memory_order_relaxed);
            }
            const std::scoped_lock guard(lock);
            for (const GameResult& result : results) {
                statistics.add(result);
            }
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = std::max(1U, threads);
    // Starts at 1 because the calling thread works too; with threads at 0 or 1 no other thread is
    // made.
    for (unsigned i = 1; i < count; ++i) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    return statistics;
}

}  // namespace quorb
