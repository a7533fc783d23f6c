#pragma once

#include <cstddef>
#include <vector>

namespace quorb {

/// How many rows a list around one game shows at most.
inline constexpr std::size_t kRowsAround = 5;

/// The ranks that a list around the game of `rank` (from 1 to `games`) shows, best first: the
/// best, the game and the ranks nearest it, the one above before the one below at an equal
/// distance, `most` in all (fewer when there are fewer games). Nothing when rank is 0 or
/// beyond games.
std::vector<std::size_t> ranksAround(std::size_t rank, std::size_t games,
                                     std::size_t most = kRowsAround);

}  // namespace quorb
