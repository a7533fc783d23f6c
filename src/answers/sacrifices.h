#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// Judges an offering of worth 0 or more against the maximum hit points, adds the worth to
/// the god's total and lowers the prayer timeout by it (never below 0). A great offering that
/// brings the timeout to 0, or a decent one in 1 case in 11, asks whether to send a gift.
void answerSacrifice(Game& game, std::int16_t sacrificeWorth);

}  // namespace quorb
