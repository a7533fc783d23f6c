#include "listing/ranks_around.h"

#include <algorithm>
#include <set>

namespace quorb {

std::vector<std::size_t> ranksAround(std::size_t rank, std::size_t games, std::size_t most) {
    if (rank == 0 || rank > games || most == 0) {
        return {};
    }
    const std::size_t wanted = std::min(most, games);
    std::set<std::size_t> shown = {rank};
    if (shown.size() < wanted) {
        shown.insert(1);
    }
    // Every distance adds a rank until the table runs out on both sides, when all are shown.
    for (std::size_t distance = 1; shown.size() < wanted; ++distance) {
        if (distance < rank) {
            shown.insert(rank - distance);
        }
        if (shown.size() < wanted && rank + distance <= games) {
            shown.insert(rank + distance);
        }
    }
    return {shown.begin(), shown.end()};
}

}  // namespace quorb
