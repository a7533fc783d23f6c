/*
 * Turns a role row and an alignment row into the game's complete Deity record, taking the god's
 * name from the pantheon table.
 */
#include "selection/deity.h"

#include "data/alignments.h"
#include "data/pantheons.h"
#include "data/roles.h"
#include "state/game.h"

namespace quorb {

void setUpDeity(Game& game, std::int16_t role, std::int16_t alignment) {
    std::int16_t pantheon = pantheonByRoleLetter(roleTable[role].letter);
    if (pantheon == 0) {
        // Pantheon rows 1..12 are exactly the twelve roles that have one.
        pantheon = randomInt(game, 1, pantheonTable.lastRow());
    }
    Deity& deity = game.deity;
    deity.answered = 0;
    deity.ignored = 0;
    deity.punished = 0;
    deity.minionsSent = 0;
    deity.sacrifices = 0;
    deity.pantheon = pantheon;
    // The role stays the given one even when the pantheon was drawn, so role 7 can carry pantheon
    // 11.
    deity.role = role;
    deity.alignment = alignment;
    deity.alignmentName = alignmentTable[alignment].name;
    deity.name = pantheonTable[pantheon].gods[alignment];
}

}  // namespace quorb
