#pragma once

namespace quorb {

struct Game;

/// Has the player answer a plea for a sign of favour: grant a boon (a gift, then a fresh
/// prayer timeout), ignore, or smite. The status rows are not redrawn after the answer.
void answerBlessing(Game& game);

/// Sends the Devotee equipment: magical junk (100 to 500 points) in 1 case in 4 while the
/// prayer timeout is below 50, else blessed junk (10 to 100). Changes nothing else.
void sendGift(Game& game);

}  // namespace quorb
