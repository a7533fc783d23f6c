/*
 * Checks which ranks are listed around a game, with the default five rows and then with limits of
 * three, one and none.
 */
#include "listing/ranks_around.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

TEST(RanksAround, TheBestAndTheRanksNearestTheGame) {
    struct Case {
        std::size_t rank;
        std::size_t games;
        std::vector<std::size_t> shown;
    };
    // At 19 of 20 nothing is left below 20, so 17 fills the fifth row.
    const Case cases[] = {
        {1, 1, {1}},
        {1, 2, {1, 2}},
        {1, 12, {1, 2, 3, 4, 5}},
        {2, 3, {1, 2, 3}},
        {3, 11, {1, 2, 3, 4, 5}},
        {4, 4, {1, 2, 3, 4}},
        {6, 12, {1, 4, 5, 6, 7}},  // one more above than below
        {10, 20, {1, 8, 9, 10, 11}},
        {19, 20, {1, 17, 18, 19, 20}},
        {20, 20, {1, 17, 18, 19, 20}},
        {0, 5, {}},
        {6, 5, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ranksAround(c.rank, c.games), c.shown) << c.rank << " of " << c.games;
    }
    // Beside 7 and 1 there is one row left, and 6 goes before 8.
    EXPECT_EQ(ranksAround(7, 20, 3), (std::vector<std::size_t>{1, 6, 7}));
    EXPECT_EQ(ranksAround(7, 20, 1), std::vector<std::size_t>{7}) << "the game before the best";
    EXPECT_TRUE(ranksAround(7, 20, 0).empty());
}

}  // namespace
}  // namespace quorb
