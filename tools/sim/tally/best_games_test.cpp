/*
 * Checks that the best games do not depend on how a run was split. The same thousand games go to
 * one tally, to three shards and to a plain sorted list, and each way must give the same hundred.
 * Short and unknown tallies follow.
 */
#include "sim/tally/best_games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace quorb {
namespace {

// Many ties, so that the lower seed must win them; the shards' seeds interleave.
TEST(BestGames, MergedInAnyOrderTheyAreTheBestOfAllTheGames) {
    std::vector<TitheSeed> all;
    std::array<BestGames, 3> shards;
    BestGames one;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        const std::uint32_t seed = 4'000'000'000U + i * 7919 % 1000;  // every seed once
        const auto tithe = static_cast<std::int32_t>(i * 31 % 97) * 10;
        all.push_back({tithe, seed});
        shards[i % 3].add(tithe, seed);
        one.add(tithe, seed);
    }
    // The cut falls inside a tie: tithes of 880 and more take 94 places, so only the six lowest
    // seeds of the ten at 870 get in.
    std::sort(all.begin(), all.end(), [](const TitheSeed& a, const TitheSeed& b) {
        return a.tithe != b.tithe ? a.tithe > b.tithe : a.seed < b.seed;
    });
    all.resize(kBestKept);
    EXPECT_EQ(one.games(), all);
    for (const std::array<std::size_t, 3>& order :
         {std::array<std::size_t, 3>{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
        BestGames merged = shards[order[0]];
        merged.merge(shards[order[1]]);
        merged.merge(shards[order[2]]);
        EXPECT_EQ(merged.games(), all);
    }
    BestGames few;
    few.add(5, 9);
    few.add(5, 3);
    few.add(7, 100);
    EXPECT_EQ(few.games(), (std::vector<TitheSeed>{{7, 100}, {5, 3}, {5, 9}})) << "fewer games";

    BestGames unknown;
    unknown.forget();
    // The games that one already held must go as well.
    one.merge(unknown);
    EXPECT_FALSE(one.known()) << "the best of games partly unknown is unknown";
    EXPECT_TRUE(one.games().empty());
}

}  // namespace
}  // namespace quorb
