#include "sim/run/runner.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "sim/run/headless.h"

namespace quorb {

namespace {
// Games are handed out in chunks, and a chunk's results are added under one lock, so the
// threads share a single set of tallies.
constexpr std::uint64_t kChunk = 256;
}  // namespace

RunTallies runGames(const RunRequest& request, std::atomic<std::uint64_t>& done, ChunkSink* sink) {
    const std::size_t policies = std::max<std::size_t>(1, request.policies.size());
    RunTallies tallies(policies, request.shape);
    std::mutex lock;
    std::atomic<std::uint64_t> next{0};
    std::atomic<bool> stopped{false};
    const auto take = [&] {
        const std::uint64_t first = next.fetch_add(kChunk);
        if (request.chunkTaken) {
            request.chunkTaken(first);
        }
        return first;
    };
    auto work = [&] {
        std::vector<GameResult> results;
        results.reserve(kChunk * policies);
        GameSettings settings = request.settings;
        while (!stopped.load(std::memory_order_relaxed) &&
               (request.stop == nullptr || !request.stop->load(std::memory_order_relaxed))) {
            // A chunk taken is played and tallied whatever stops the run meanwhile: the
            // chunks before it may still be playing, and so the games tallied stay the first.
            const std::uint64_t first = take();
            if (first >= request.games) {
                return;
            }
            const std::uint64_t last = std::min(request.games, first + kChunk);
            results.clear();
            for (std::uint64_t i = first; i < last; ++i) {
                const auto seed = static_cast<std::uint32_t>(request.firstSeed + i);  // mod 2^32
                for (std::size_t p = 0; p < policies; ++p) {
                    settings.policy =
                        request.policies.empty() ? request.settings.policy : request.policies[p];
                    results.push_back(playHeadless(settings, seed));
                    done.fetch_add(1, std::memory_order_relaxed);
                }
            }
            if (sink != nullptr && !sink->take(first, results)) {
                stopped = true;
                return;
            }
            const std::scoped_lock guard(lock);
            for (std::size_t i = 0; i < results.size(); i += policies) {
                tallies.add(std::span(results).subspan(i, policies));
            }
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = std::max(1U, request.threads);
    for (unsigned i = 1; i < count; ++i) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    return tallies;
}

RunTallies runGames(const GameSettings& settings, std::uint64_t games, std::uint32_t start,
                    unsigned threads, std::atomic<std::uint64_t>& done) {
    RunRequest request;
    request.settings = settings;
    request.policies = {settings.policy};
    request.games = games;
    request.firstSeed = start;
    request.threads = threads;
    return runGames(request, done);
}

}  // namespace quorb
