#pragma once

#include <string>

namespace quorb {

struct Game;

/// The sacred book's tale and the Devotee's destiny, ending with a "--more" pause.
void showIntroduction(Game& game);

/// The first time only: the Devotee takes the Amulet, says so and pauses.
void getAmulet(Game& game);

/// The Devotee offers the Amulet, which ends the quest, and the victory texts follow.
void offerAmulet(Game& game);

/// After a pause, on a cleared screen: the Amulet's powers and the rivals to rule. No pause
/// at its end.
void showVictory(Game& game);

/// The two other gods of the Deity's pantheon in entry order, joined by " AND ".
std::string rivalGods(const Game& game);

}  // namespace quorb
