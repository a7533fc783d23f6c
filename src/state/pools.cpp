/*
 * Takes losses off the hit points or the equipment through one shared template, which reports
 * whether anything was there beforehand.
 */
#include "state/pools.h"

#include <algorithm>

#include "state/game.h"

namespace quorb {

namespace {
template <typename Pool>
bool lower(Pool& pool, std::int16_t amount) {
    if (pool <= 0) {
        pool = 0;
        return false;
    }
    // The difference is an int, so 3 less 10 is -7 and becomes 0.
    pool = static_cast<Pool>(std::max(0, pool - amount));
    return true;
}
}  // namespace

bool hurtDevotee(Game& game, std::int16_t amount) { return lower(game.devotee.hitPoints, amount); }

bool wearEquipment(Game& game, std::int16_t amount) {
    return lower(game.devotee.equipment, amount);
}

}  // namespace quorb
