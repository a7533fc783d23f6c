#pragma once

namespace quorb {

struct Game;

/// The opening lines, turns while the Devotee is active, then the final reckoning: how the
/// quest ended, the score (cut to 0.9 at death) and the god's tithe of a tenth.
void playGame(Game& game);

/// One turn: the counters, the prayer timeout, the regeneration capped at the maximum, one
/// event and the status rows.
void playTurn(Game& game);

}  // namespace quorb
