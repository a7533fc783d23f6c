#include "sim/run/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "sim/tally/tally_file.h"

namespace quorb {
namespace {

RunDescription description(std::uint64_t games) {
    RunDescription run;
    run.policies = {AnswerPolicy::patient, AnswerPolicy::smite};
    run.settings.policy = AnswerPolicy::patient;
    run.seeds = {SeedRange{1, games}};
    return run;
}

RunRequest request(std::uint64_t games, unsigned threads) {
    const RunDescription run = description(games);
    RunRequest asked;
    asked.settings = run.settings;
    asked.policies = run.policies;
    asked.games = games;
    asked.firstSeed = 1;
    asked.threads = threads;
    return asked;
}

// The thread of the first chunk to reach the hook is held until the other thread has played
// its chunk and taken the third, which stops the run: the held chunk and the third are still
// played, and no seed is left out before the last tallied.
TEST(RunGames, AStopWhileAChunkIsHeldLeavesNoGapInTheSeeds) {
    std::atomic<bool> stop{false};
    RunRequest held = request(100000, 2);
    held.stop = &stop;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::uint64_t> taken;
    bool released = false;
    held.chunkTaken = [&](std::uint64_t first) {
        std::unique_lock guard(lock);
        taken.push_back(first);
        if (taken.size() == 1) {
            const bool freed =
                changed.wait_for(guard, std::chrono::seconds(60), [&] { return released; });
            EXPECT_TRUE(freed) << "the other thread never took the third chunk";
        } else if (taken.size() == 3) {
            stop = true;
            released = true;
            changed.notify_all();
        }
    };
    std::atomic<std::uint64_t> done{0};
    const RunTallies tallies = runGames(held, done);

    ASSERT_EQ(taken.size(), 3U) << "the stop ends the taking";
    // The two threads' first takes may reach the hook in either order.
    std::sort(taken.begin(), taken.end());
    const std::uint64_t chunk = taken[1];
    EXPECT_EQ(taken, (std::vector<std::uint64_t>{0, chunk, 2 * chunk}));
    ASSERT_GT(chunk, 0U);
    ASSERT_LT(3 * chunk, 100000U) << "the run must be stopped before its end";
    const std::uint64_t games = tallies.games();
    EXPECT_EQ(games, 3 * chunk) << "every chunk taken is played and tallied";
    std::atomic<std::uint64_t> again{0};
    const bool firstGames = saveTallies(description(games), tallies) ==
                            saveTallies(description(games), runGames(request(games, 1), again));
    EXPECT_TRUE(firstGames) << "the games tallied are not the first " << games;
}

}  // namespace
}  // namespace quorb
