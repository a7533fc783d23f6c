/*
 * Plays a fight as a loop of exchanges and settles what goodies and altars do to the Devotee. In
 * an exchange the Devotee prays or attacks, a monster still standing strikes back, and a Devotee
 * still active is rewarded, perhaps with a sacrifice to offer or a goodie. The monster lasts one
 * fight, while the Devotee's changes stay in game. The tests script the order of the draws, so
 * moving or skipping one shifts those after it.
 */
#include "adventure/fights.h"

#include <cmath>

#include "adventure/pleas.h"
#include "state/game.h"
#include "state/numeric.h"
#include "state/pools.h"

namespace quorb {

namespace {
// Below this many hit points a Devotee may give up rather than pray.
constexpr std::int16_t kFleeBelow = 5;
constexpr float kScoreFactor = 0.02F;

struct Monster {
    std::int16_t level = 0;
    std::int16_t toughness = 0;
    std::int16_t hitPoints = 0;
};

// A hurt Devotee draws in [0, odds]: 0 fights on, or flees when very low; anything else prays.
std::int16_t prayerOdds(const Devotee& devotee) { return devotee.debugMode ? 20 : 4; }

void pray(Game& game) {
    const std::int16_t troubleLevel = randomInt(game, 1, 3);
    makeRequest(game, RequestKind::help, troubleLevel);
}

void attack(Game& game, Monster& monster) {
    Devotee& devotee = game.devotee;
    std::int16_t weaponBonus = 0;
    if (randomInt(game, 0, 3) != 0) {
        const std::int16_t edge = randomInt(game, 0, 3);
        // With no equipment the bonus is 1 and the 0..10 draw is skipped. A drawn bonus of 0 is a
        // miss after all.
        if (devotee.equipment > 0 && edge > 0) {
            weaponBonus = randomInt(game, 0, 10);
        } else {
            weaponBonus = 1;
        }
    }
    if (weaponBonus >= 2) {
        const std::int16_t wear = randomInt(game, 1, 4);
        wearEquipment(game, static_cast<std::int16_t>(wear * weaponBonus));
    }
    // Drawn on a miss too, where the bonus of 0 cancels it. A hit of 3 with bonus 2 takes 6.
    const std::int16_t hit =
        randomInt(game, 3, static_cast<std::int16_t>(devotee.dungeonLevel + 3));
    monster.hitPoints = static_cast<std::int16_t>(monster.hitPoints - hit * weaponBonus);
}

void strike(Game& game, const Monster& monster) {
    Devotee& devotee = game.devotee;
    std::int16_t damage = 0;
    if (randomInt(game, 0, 3) != 0) {
        damage = randomInt(game, 0, monster.level);
    }
    const std::int16_t glance = randomInt(game, 0, 2);
    if (damage > 0 && glance == 0) {
        const std::int16_t armour = randomInt(game, 2, 10);
        const std::int16_t divisor = randomInt(game, 1, 4);
        // Equipment absorbs the whole blow even when it runs out: with 3 left, a wear of 10 leaves
        // 0 and costs no hit points. With none left, damage 3 costs 6.
        if (!wearEquipment(game, blowWear(armour, divisor))) {
            // No floor here, unlike hurtDevotee: the status row shows how far below 0 it went.
            devotee.hitPoints = static_cast<std::int16_t>(devotee.hitPoints - 2 * damage);
        }
    }
    // Comes before exchange tests for an active Devotee, so in debug mode a fatal blow still earns
    // the reward.
    if (devotee.debugMode && devotee.hitPoints <= 0) {
        devotee.hitPoints = devotee.maxHitPoints;
    }
}

void reward(Game& game, const Monster& monster) {
    Devotee& devotee = game.devotee;
    devotee.score += exchangeScore(monster.toughness, devotee.dungeonLevel);
    devotee.hitPoints = static_cast<std::int16_t>(devotee.hitPoints + 1);
    if (randomInt(game, 0, 50) == 0) {
        devotee.maxHitPoints = static_cast<std::int16_t>(devotee.maxHitPoints + 1);
    }
    const bool offers = randomInt(game, 0, 3) == 0;  // drawn with or without an altar
    if (offers && devotee.hasAltar) {
        makeRequest(game, RequestKind::sacrifice, monster.toughness);
    }
    if (randomInt(game, 0, 4) == 0) {
        getGoodie(game);
    }
}

// One exchange; false when the Devotee gave up, which ends the fight at once.
bool exchange(Game& game, Monster& monster) {
    Devotee& devotee = game.devotee;
    // The division drops the remainder: a maximum of 59 keeps the threshold at 5, and 60 lifts it
    // to 6.
    const std::int16_t threshold =
        maxInt(kFleeBelow, static_cast<std::int16_t>(devotee.maxHitPoints / 10));
    bool prayed = false;
    if (devotee.hitPoints < threshold) {
        const std::int16_t r = randomInt(game, 0, prayerOdds(devotee));
        if (r > 0) {
            pray(game);
            prayed = true;
        } else if (devotee.hitPoints < kFleeBelow) {
            // Reached only below 5 hit points; at 5 of 60 a draw of 0 goes on to the attack.
            devotee.quit = true;
            return false;
        }
    }
    if (!prayed) {
        attack(game, monster);
    }
    if (monster.hitPoints > 0) {
        strike(game, monster);
    }
    if (devoteeActive(devotee)) {
        reward(game, monster);
    }
    return true;
}
}  // namespace

std::int16_t monsterLevelFor(std::int16_t draw, std::int16_t dungeonLevel) {
    const double level = (draw - 3) + static_cast<double>(dungeonLevel) / 2.0;
    const auto rounded = static_cast<std::int16_t>(std::nearbyint(level));
    // Only negatives become 1, so 0 stays: on level 1 a draw of 2 gives -0.5, then 0, while a draw
    // of 1 gives -1.5, then -2, then 1.
    return rounded < 0 ? std::int16_t{1} : rounded;
}

std::int32_t exchangeScore(std::int16_t toughness, std::int16_t dungeonLevel) {
    const std::int32_t product = std::int32_t{toughness} * dungeonLevel * dungeonLevel;
    // Multiplying as doubles keeps the factor just under 1/50: toughness 2 on level 5 makes 50,
    // then 0.99999998, so 0 points. A float product would round up to 1.
    return static_cast<std::int32_t>(
        std::floor(static_cast<double>(product) * static_cast<double>(kScoreFactor)));
}

std::int16_t blowWear(std::int16_t armour, std::int16_t divisor) {
    return static_cast<std::int16_t>(
        std::nearbyint(static_cast<double>(armour) / static_cast<double>(divisor)));
}

void fightMonster(Game& game) {
    Devotee& devotee = game.devotee;
    Monster monster;
    const std::int16_t draw = randomInt(game, 0, 6);
    monster.level = monsterLevelFor(draw, devotee.dungeonLevel);
    monster.toughness =
        randomInt(game, monster.level, static_cast<std::int16_t>(7 * monster.level));
    // A level-0 monster has toughness 0; without this floor the loop below would not run for it.
    monster.hitPoints = maxInt(monster.toughness, 1);
    while (monster.hitPoints > 0 && devoteeActive(devotee)) {
        if (!exchange(game, monster)) {
            return;
        }
    }
}

bool getGoodie(Game& game) {
    Devotee& devotee = game.devotee;
    // Level 10 on turn 1 gives 14; by turn 20 it is -5, and the level itself becomes the top of
    // the draw.
    const auto cap = static_cast<std::int16_t>(devotee.dungeonLevel * 3 / 2 - devotee.turnsOnLevel);
    const std::int16_t value = randomInt(game, 0, maxInt(devotee.dungeonLevel, cap));
    if (randomInt(game, 0, 3) == 0) {
        devotee.score += 7 * std::int32_t{value};
    } else if (randomInt(game, 0, 5) == 0) {
        devotee.equipment += value;
        const bool pleads = randomInt(game, 0, 20) == 0;  // drawn with or without an altar
        if (pleads && devotee.hasAltar) {
            makeRequest(game, RequestKind::blessing, 0);
        }
    }
    return true;
}

bool findAltar(Game& game) {
    // Set before the plea, so the request is answered with the altar already at hand.
    game.devotee.hasAltar = true;
    if (randomInt(game, 0, 3) == 0) {
        makeRequest(game, RequestKind::blessing, 0);
    }
    return true;
}

bool loseAltar(Game& game) {
    if (!game.devotee.hasAltar) {
        return false;
    }
    game.devotee.hasAltar = false;
    return true;
}

}  // namespace quorb
