#include "state/pools.h"

#include "state/game.h"
#include "state/numeric.h"

namespace quorb {

namespace {
bool lower(std::int16_t& pool, std::int16_t amount) {
    if (pool <= 0) {
        pool = 0;
        return false;
    }
    pool = maxInt(0, static_cast<std::int16_t>(pool - amount));
    return true;
}
}  // namespace

bool hurtDevotee(Game& game, std::int16_t amount) { return lower(game.devotee.hitPoints, amount); }

bool wearEquipment(Game& game, std::int16_t amount) {
    return lower(game.devotee.equipment, amount);
}

}  // namespace quorb
