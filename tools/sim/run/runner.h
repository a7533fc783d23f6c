#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/tally/chunk_sink.h"
#include "sim/tally/game_settings.h"
#include "sim/tally/policies.h"
#include "sim/tally/run_tallies.h"

namespace quorb {

/// What to play: every policy on each of the seeds first, first + 1, ... (modulo 2^32).
struct RunRequest {
    GameSettings settings;  ///< settings.policy is not used
    std::vector<AnswerPolicy> policies{AnswerPolicy::patient};
    RunShape shape;  ///< the cells and pairs to tally beside each policy's figures
    std::uint64_t games = 0;
    std::uint32_t firstSeed = 1;
    unsigned threads = 1;  ///< at least one is used
    /// When set and it turns true, no more games are begun; those begun are finished, so the
    /// games played are always the first ones of the run.
    const std::atomic<bool>* stop = nullptr;
    /// When set, called with the first game of each chunk by the thread that took it, before
    /// it plays it: for tests that hold a thread there.
    std::function<void(std::uint64_t first)> chunkTaken;
};

/// Plays the run and gathers it. The tallies do not depend on the number of threads. While it
/// runs, done counts the games finished so far (each policy's game counts). A sink, when
/// given, gets every game; when it refuses one the run stops early, its tallies incomplete.
/// Stopped by request.stop, the tallies hold exactly the first games() games.
RunTallies runGames(const RunRequest& request, std::atomic<std::uint64_t>& done,
                    ChunkSink* sink = nullptr);

/// One policy's run, as runGames(RunRequest) with settings.policy alone.
RunTallies runGames(const GameSettings& settings, std::uint64_t games, std::uint32_t start,
                    unsigned threads, std::atomic<std::uint64_t>& done);

}  // namespace quorb
