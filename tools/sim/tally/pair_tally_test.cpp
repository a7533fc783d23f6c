/*
 * Checks the paired tally in three steps: four games worked out by hand, thousands of drawn games
 * split and merged in several orders, and figures set so high that a merge must be refused. The
 * drawn games are kept in a list, so the whole run and the shards add up the very same pairs. The
 * last test reaches the private figures through kPairFields, as that list holds pointers to them.
 */
#include "sim/tally/pair_tally.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/game_results.h"

namespace quorb {
namespace {

using testing::gameResult;

// The four seeds give score differences of 200, -300, -89'960 and -50, and tithe differences of
// 18, 18, -9'000 and 0.
TEST(PairTally, CountsSeedsDifferencesAndEndingPairs) {
    PairTally tally;
    tally.add(gameResult(Ending::died, 100, 9), gameResult(Ending::died, 300, 27));
    tally.add(gameResult(Ending::quit, 500, 0), gameResult(Ending::died, 200, 18));
    tally.add(gameResult(Ending::offered, 90'000, 9'000), gameResult(Ending::quit, 40, 0));
    tally.add(gameResult(Ending::quit, 70, 0), gameResult(Ending::quit, 20, 0));
    EXPECT_EQ(tally.seeds(), 4U);
    EXPECT_EQ(tally.better(), 2U);
    EXPECT_EQ(tally.same(), 1U) << "both quit: no tithe either way";
    EXPECT_EQ(tally.worse(), 1U);
    EXPECT_EQ(tally.scoreDifference().count(), 4U);
    EXPECT_EQ(tally.scoreDifference().moments().sum(), 200 - 300 - 89'960 - 50);
    // 89'960 squared is 8'092'801'600, too much for a 32-bit int, so that product starts from a
    // WideInt.
    EXPECT_EQ(tally.scoreDifference().moments().squares(),
              WideInt{200 * 200 + 300 * 300 + 50 * 50} + WideInt{89'960} * 89'960);
    const WideInt scoreCubes = WideInt{200} * 200 * 200 - WideInt{300} * 300 * 300 -
                               WideInt{89'960} * 89'960 * 89'960 - WideInt{50} * 50 * 50;
    EXPECT_EQ(tally.scoreDifference().cubes(), scoreCubes);
    EXPECT_EQ(tally.titheDifference().moments().sum(), 18 + 18 - 9'000);
    EXPECT_EQ(tally.titheDifference().moments().squares(), 18 * 18 + 18 * 18 + 9'000 * 9'000);
    EXPECT_EQ(tally.titheDifference().cubes(),
              WideInt{18} * 18 * 18 * 2 - WideInt{9'000} * 9'000 * 9'000);

    // Only the first seed has both dying; on the second, the first policy quit and the second
    // died; the other two have no death.
    const EndingPairs& died = tally.ending(Ending::died);
    EXPECT_EQ(died.both, 1U);
    EXPECT_EQ(died.firstOnly, 0U);
    EXPECT_EQ(died.secondOnly, 1U);
    EXPECT_EQ(died.neither, 2U);
    const EndingPairs& quit = tally.ending(Ending::quit);
    EXPECT_EQ(quit.both, 1U);
    EXPECT_EQ(quit.firstOnly, 1U);
    EXPECT_EQ(quit.secondOnly, 1U);
    EXPECT_EQ(quit.neither, 1U);
    const EndingPairs& offered = tally.ending(Ending::offered);
    EXPECT_EQ(offered.both, 0U);
    EXPECT_EQ(offered.firstOnly, 1U);
    EXPECT_EQ(offered.secondOnly, 0U);
    EXPECT_EQ(offered.neither, 3U);
}

// Compares sums, squares and cubes exactly, with no tolerance, since merging must lose nothing.
// The number of seeds needs no line of its own, being the total of the three shares.
void expectSameTally(const PairTally& left, const PairTally& right) {
    EXPECT_EQ(left.better(), right.better());
    EXPECT_EQ(left.same(), right.same());
    EXPECT_EQ(left.worse(), right.worse());
    for (const auto member : {&PairTally::scoreDifference, &PairTally::titheDifference}) {
        EXPECT_EQ((left.*member)().count(), (right.*member)().count());
        EXPECT_EQ((left.*member)().moments().sum(), (right.*member)().moments().sum());
        EXPECT_EQ((left.*member)().moments().squares(), (right.*member)().moments().squares());
        EXPECT_EQ((left.*member)().cubes(), (right.*member)().cubes());
    }
    for (const Ending ending : kEndings) {
        EXPECT_EQ(left.ending(ending).both, right.ending(ending).both);
        EXPECT_EQ(left.ending(ending).firstOnly, right.ending(ending).firstOnly);
        EXPECT_EQ(left.ending(ending).secondOnly, right.ending(ending).secondOnly);
        EXPECT_EQ(left.ending(ending).neither, right.ending(ending).neither);
    }
}

TEST(PairTally, MergingShardsInAnyOrderGivesTheWholeRun) {
    std::vector<std::pair<GameResult, GameResult>> games;
    std::uint32_t state = 12345;
    const auto next = [&] {
        // A fixed start and unsigned wrapping give the same draws on each run. The shift drops the
        // low bits, which repeat soonest in such a generator, and leaves 24.
        state = state * 1'103'515'245U + 12'345U;
        return state >> 8;
    };
    for (int i = 0; i < 3000; ++i) {
        const auto one = [&] {
            const Ending ending = kEndings[next() % kEndings.size()];
            // Large scores too, so that the squares need more than 64 bits.
            const std::uint64_t draw = (std::uint64_t{next()} << 24) | next();
            // Two draws make 48 bits, and the remainder stays below 2'000'000'000, which still
            // fits the 32-bit score.
            const auto score = static_cast<std::int32_t>(draw % 2'000'000'000U);
            return gameResult(ending, score, ending == Ending::quit ? 0 : score / 10);
        };
        games.emplace_back(one(), one());
    }
    PairTally whole;
    for (const auto& [first, second] : games) {
        whole.add(first, second);
    }
    EXPECT_GT(whole.titheDifference().moments().squares(), WideInt{1} << 64);
    const WideInt cubes = whole.scoreDifference().cubes();
    EXPECT_GT(cubes < 0 ? -cubes : cubes, WideInt{1} << 88) << "cubes far past 64 bits";

    constexpr std::size_t kShards = 7;
    std::array<PairTally, kShards> shards;
    for (std::size_t i = 0; i < games.size(); ++i) {
        // Scatters neighbouring games over the shards: games 0, 1 and 5 go to shards 0, 3 and 2.
        shards[(i * 31 + i / 5) % kShards].add(games[i].first, games[i].second);
    }
    PairTally forwards;
    for (const PairTally& shard : shards) {
        forwards.merge(shard);
    }
    PairTally backwards;
    // The index is unsigned, so it is tested before it is lowered: the body sees 6 down to 0.
    for (std::size_t i = kShards; i-- > 0;) {
        backwards.merge(shards[i]);
    }
    // Merges merged tallies too, not just single shards: 6, 0 and 4 are joined first and then
    // added to 3 and 1. Each shard must enter once, and the empty tally at the end must change
    // nothing.
    PairTally tree = shards[3];
    PairTally other = shards[6];
    other.merge(shards[0]);
    other.merge(shards[4]);
    tree.merge(shards[1]);
    tree.merge(other);
    tree.merge(shards[5]);
    tree.merge(shards[2]);
    tree.merge(PairTally{});

    expectSameTally(forwards, whole);
    expectSameTally(backwards, whole);
    expectSameTally(tree, whole);
    EXPECT_EQ(whole.seeds(), games.size());
    for (const Ending ending : kEndings) {
        // A game falls in one cell of each ending's table, so every table must total the whole
        // run.
        EXPECT_EQ(whole.ending(ending).count(), games.size());
    }
}

// Figures near the top of their types, which merged twice would pass it.
void nearTop(TitheShares& shares) { shares.same = std::uint64_t{1} << 63; }
void nearTop(CubicMoments& moments) {
    // The other moments stay at 1, leaving the cubes alone to cause the refusal.
    moments = CubicMoments::restored(Moments::restored(1, 1, 1), WideInt{1} << 126);
}
void nearTop(PairedEndings& endings) { endings[Ending::quit].neither = std::uint64_t{1} << 63; }

// Each figure of the list is checked, and set through the list as a file is read.
TEST(PairTally, EveryFigureIsCheckedBeforeAMergeWouldPassItsType) {
    int figures = 0;
    // The member's type picks the nearTop overload, so a figure held in a new type needs its own.
    forEachField(kPairFields, [&](const auto& field) {
        PairTally high;
        nearTop(high.*field.member);
        PairTally one;
        one.add(gameResult(Ending::died, 100, 9), gameResult(Ending::quit, 300, 0));
        // A single game adds little and must still fit; only the doubled figure, such as 2^63
        // twice in a 64-bit count, must not.
        EXPECT_TRUE(high.fitsWith(one)) << field.figure.file;
        EXPECT_TRUE(high.fitsWith(PairTally{})) << field.figure.file;
        EXPECT_FALSE(high.fitsWith(high)) << field.figure.file;
        ++figures;
    });
    // Guards against a list that lost a figure, for which the loop would pass unnoticed.
    EXPECT_EQ(figures, 4);
}

}  // namespace
}  // namespace quorb
