/*
 * Moves the Devotee between levels and sets off what waits on arrival. Both directions go through
 * changeLevel, which swaps the turn counter with the one stored for the new level. A descent moves
 * first and then tests the new level, so the Amulet, the Astral Plane and the offering react to
 * the place just reached.
 */
#include "adventure/travel.h"

#include "adventure/story.h"
#include "console/output.h"
#include "console/prompts.h"
#include "state/game.h"

namespace quorb {

namespace {
constexpr std::int16_t kAmuletLevel = 50;
constexpr std::int16_t kAstralLevel = kDeepestLevel - 1;
}  // namespace

void changeLevel(Game& game, std::int16_t level) {
    Devotee& devotee = game.devotee;
    if (level == devotee.dungeonLevel) {
        return;
    }
    // The old level's turns must be stored before dungeonLevel changes, since it is the index;
    // levels index the table by their own number.
    game.levelTurns[static_cast<std::size_t>(devotee.dungeonLevel)] = devotee.turnsOnLevel;
    devotee.dungeonLevel = level;
    devotee.turnsOnLevel = game.levelTurns[static_cast<std::size_t>(level)];
}

bool descendLevel(Game& game) {
    Devotee& devotee = game.devotee;
    changeLevel(game, static_cast<std::int16_t>(devotee.dungeonLevel + 1));
    // Drawn on every descent, even without an altar, so the random sequence does not depend on
    // having one.
    if (randomInt(game, 1, 4) == 1) {
        devotee.hasAltar = false;
    }
    if (devotee.dungeonLevel == kAmuletLevel) {
        // getAmulet does nothing on later visits.
        getAmulet(game);
    }
    if (devotee.dungeonLevel == kAstralLevel) {
        printText(game.console, "You sense your chosen one's presence on the Astral Plane...",
                  Line::end);
        morePause(game.console, 0);
    }
    if (devotee.dungeonLevel == kDeepestLevel && devotee.hasAmulet) {
        offerAmulet(game);
    }
    return true;
}

bool ascendLevel(Game& game) {
    const Devotee& devotee = game.devotee;
    // Level 63 is the deepest one that can be left upwards.
    if (devotee.dungeonLevel == 1 || devotee.dungeonLevel >= kAstralLevel) {
        return false;
    }
    changeLevel(game, static_cast<std::int16_t>(devotee.dungeonLevel - 1));
    return true;
}

}  // namespace quorb
