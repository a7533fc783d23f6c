#pragma once

#include <string_view>

namespace quorb {

struct Game;

/// Strikes the Devotee with one of five smitings, drawn with equal chance, and prints its
/// lines. Neither pauses nor redraws the status rows.
void smite(Game& game);

/// A word of contempt for the Devotee, drawn with equal chance; "S.O.B" only for a male one.
std::string_view pickInsult(Game& game);

}  // namespace quorb
