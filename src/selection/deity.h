#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// Fills every Deity field from a role row (1..13) and an alignment row (1..3). The Priest
/// worships no pantheon of its own: a Priest god takes the pantheon of one of the twelve
/// other roles, drawn at random.
void setUpDeity(Game& game, std::int16_t role, std::int16_t alignment);

}  // namespace quorb
