#pragma once

namespace quorb {

struct Game;

/// Clears the screen and shows the three banner lines and an empty line.
void showTitle(Game& game);

/// Asks for whatever of the role and the alignment is still 0, or picks them when the player
/// says so. "q" at the question or in a menu ends the program.
void chooseDeity(Game& game);

}  // namespace quorb
