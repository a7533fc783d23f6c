/*
 * Plays one turn of the adventure. While minions are active a turn only counts one down; otherwise
 * the stages are tried in a fixed order, and the first that both fires and succeeds ends the turn,
 * with a fight if none does.
 */
#include "adventure/events.h"

#include <cmath>

#include "adventure/fights.h"
#include "adventure/travel.h"
#include "state/game.h"
#include "state/numeric.h"

namespace quorb {

namespace {
// The stage's draw is made whether or not its odds can fire.
bool stageFires(Game& game, std::int16_t odds) {
    const std::int16_t r = randomInt(game, 0, odds);
    // The chance is 1 in odds + 1, so 20 means 1 in 21. Odds of 0 draw 0 each time, which the
    // first test keeps from firing.
    return odds > 0 && r == 0;
}
}  // namespace

std::int16_t goodieOdds(const Game& game) {
    const double odds = static_cast<double>(game.devotee.turnsOnLevel) / 5.0 + 20.0;
    return static_cast<std::int16_t>(std::nearbyint(odds));
}

std::int16_t descendOdds(const Game& game) {
    // The floor holds from 95 turns on, taking the chance from 1 in 101 up to 1 in 6.
    return maxInt(5, static_cast<std::int16_t>(100 - game.devotee.turnsOnLevel));
}

std::int16_t altarOdds(const Game& game) {
    return maxInt(300, static_cast<std::int16_t>(game.devotee.turnsOnLevel + 150));
}

std::int16_t ascendOdds(const Game& /*game*/) { return 100; }

std::int16_t loseAltarOdds(const Game& /*game*/) { return 100; }

void playTurnEvent(Game& game) {
    Devotee& devotee = game.devotee;
    if (devotee.minionsActive > 0) {
        devotee.minionsActive = static_cast<std::int16_t>(devotee.minionsActive - 1);
        return;
    }
    if (stageFires(game, goodieOdds(game)) && getGoodie(game)) {
        return;
    }
    if (stageFires(game, descendOdds(game)) && descendLevel(game)) {
        return;
    }
    if (stageFires(game, altarOdds(game)) && findAltar(game)) {
        return;
    }
    if (stageFires(game, ascendOdds(game)) && ascendLevel(game)) {
        return;
    }
    if (stageFires(game, loseAltarOdds(game)) && loseAltar(game)) {
        return;
    }
    fightMonster(game);
}

}  // namespace quorb
