#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// Takes amount off the hit points, never below 0. False, leaving 0, when there were none.
bool hurtDevotee(Game& game, std::int16_t amount);

/// Takes amount off the equipment, never below 0. False, leaving 0, when there was none.
bool wearEquipment(Game& game, std::int16_t amount);

}  // namespace quorb
