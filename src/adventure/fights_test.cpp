#include "adventure/fights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "answers/blessings.h"
#include "console/output.h"
#include "console/status.h"
#include "support/test_game.h"

namespace quorb {
namespace {

using testing::Draws;

// A Devotee on level 1 with full health and gear, whose god is Crom and fully patient;
// draws as scripted. Pleas print from row 5, below the status rows an answer redraws.
constexpr int kPleaRow = 5;

Devotee& prepare(testing::TestGame& t, const Draws& draws) {
    t.game.deity.name = "Crom";
    moveCursor(t.console, kPleaRow, 1);
    Devotee& devotee = t.game.devotee;
    devotee.pronounObject = "her";
    devotee.prayerTimeout = 0;
    devotee.dungeonLevel = 1;
    devotee.turnsOnLevel = 1;
    devotee.hitPoints = 15;
    devotee.maxHitPoints = 15;
    devotee.equipment = 50;
    t.scriptDraws().draws(draws);
    return devotee;
}

// On level 1: a monster of level 0, toughness 0 and 1 hit point.
const Draws kWeakling = {{0, 6, 2}, {0, 0, 0}};
// On level 1: a monster of level 4 and toughness 4.
const Draws kBrute = {{0, 6, 6}, {4, 28, 4}};
// A plain hit (no weapon bonus drawn) of 3 or 4 on level 1.
const Draws kHitOfThree = {{0, 3, 1}, {0, 3, 0}, {3, 4, 3}};
const Draws kHitOfFour = {{0, 3, 1}, {0, 3, 0}, {3, 4, 4}};
const Draws kMiss = {{0, 3, 0}, {3, 4, 3}};
// The monster's blow that does not land.
const Draws kNoBlow = {{0, 3, 0}, {0, 2, 1}};
// The reward's draws with no new hit point, no sacrifice and no goodie.
const Draws kPlainReward = {{0, 50, 1}, {0, 3, 1}, {0, 4, 1}};

TEST(FightMonster, TheMonsterLevelRoundsHalvesToEven) {
    const std::pair<std::int16_t, std::array<int, 7>> cases[] = {
        {1, {1, 1, 0, 0, 2, 2, 4}},
        {2, {1, 1, 0, 1, 2, 3, 4}},
        {50, {22, 23, 24, 25, 26, 27, 28}},
        {65, {30, 30, 32, 32, 34, 34, 36}},
    };
    for (const auto& [level, monsterLevels] : cases) {
        for (int d = 0; d <= 6; ++d) {
            const int m = monsterLevels[static_cast<std::size_t>(d)];
            testing::TestGame t;
            // The toughness draw's bounds show the level; the weakest monster of it then
            // falls to one plain hit as hard as the dungeon level allows.
            Devotee& devotee = prepare(
                t,
                Draws{{0, 6, d}, {m, 7 * m, m}, {0, 3, 1}, {0, 3, 0}, {3, level + 3, level + 3}} +
                    kPlainReward);
            devotee.dungeonLevel = level;
            fightMonster(t.game);
            EXPECT_EQ(t.draws.remaining(), 0U) << "level " << level << " draw " << d;
            EXPECT_EQ(devotee.score, exchangeScore(static_cast<std::int16_t>(m), level));
        }
    }
}

TEST(ExchangeScore, TheFactorIsTheFloatJustBelowOneFiftieth) {
    // toughness, level, gain: products of 50, 51, 100, 101, 300, 49, 64 and the largest.
    const std::tuple<std::int16_t, std::int16_t, std::int32_t> cases[] = {
        {2, 5, 0},  {51, 1, 1}, {4, 5, 1}, {101, 1, 2},      {3, 10, 5},
        {0, 65, 0}, {49, 1, 0}, {1, 8, 1}, {252, 65, 21293},
    };
    for (const auto& [toughness, level, gain] : cases) {
        EXPECT_EQ(exchangeScore(toughness, level), gain) << toughness << " x " << level;
    }
}

TEST(FightMonster, EachExchangeScoresFromTheToughnessAndTheLevel) {
    const std::pair<int, int> cases[] = {{2, 0}, {4, 1}, {8, 3}};  // toughness, gain on level 5
    for (const auto& [toughness, gain] : cases) {
        testing::TestGame t;
        Devotee& devotee =
            prepare(t, Draws{{0, 6, 2}, {2, 14, toughness}, {0, 3, 1}, {0, 3, 0}, {3, 8, 8}} +
                           kPlainReward);
        devotee.dungeonLevel = 5;
        devotee.score = 40000;
        fightMonster(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U);
        EXPECT_EQ(devotee.score, 40000 + gain) << toughness;
    }
}

TEST(BlowWear, RoundsToNearestWithHalvesToEven) {
    const std::tuple<std::int16_t, std::int16_t, std::int16_t> cases[] = {
        {2, 4, 0},  {6, 4, 2}, {7, 2, 4}, {5, 2, 2}, {3, 2, 2},   {9, 2, 4},
        {10, 4, 2}, {9, 4, 2}, {7, 4, 2}, {3, 4, 1}, {10, 1, 10}, {2, 3, 1},
    };
    for (const auto& [armour, divisor, wear] : cases) {
        EXPECT_EQ(blowWear(armour, divisor), wear) << armour << " / " << divisor;
    }
}

// A miss, then the brute's blow of damage (3 unless given) lands with the armour and divisor
// drawn.
Draws landedBlow(int armour, int divisor, int damage = 3) {
    return kBrute + kMiss +
           Draws{{0, 3, 1}, {0, 4, damage}, {0, 2, 0}, {2, 10, armour}, {1, 4, divisor}};
}

TEST(FightMonster, EquipmentTakesTheBlowsUntilItIsGone) {
    const std::tuple<std::int16_t, int, int, std::int16_t, std::int16_t> cases[] = {
        // equipment, armour, divisor, equipment after, hit points after the fight
        {50, 7, 2, 46, 17}, {6, 6, 4, 4, 17},  {1, 2, 4, 1, 17},
        {3, 10, 1, 0, 17},  {0, 10, 1, 0, 11},  // no equipment: twice the damage in hit points
    };
    for (const auto& [equipment, armour, divisor, equipmentAfter, hitPointsAfter] : cases) {
        testing::TestGame t;
        Devotee& devotee =
            prepare(t, landedBlow(armour, divisor) + kPlainReward + kHitOfFour + kPlainReward);
        devotee.equipment = equipment;
        fightMonster(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U) << equipment;
        EXPECT_EQ(devotee.equipment, equipmentAfter) << equipment;
        EXPECT_EQ(devotee.hitPoints, hitPointsAfter) << equipment;
    }
}

TEST(FightMonster, AGiftPastTheOldLimitLeavesTheEquipmentToTakeTheNextBlow) {
    testing::TestGame t;
    Devotee& devotee = prepare(t, Draws{{0, 3, 0}, {100, 500, 500}} + landedBlow(7, 2) +
                                      kPlainReward + kHitOfFour + kPlainReward);
    devotee.equipment = 32700;
    devotee.pronounPossessive = "her";
    sendGift(t.game);
    EXPECT_EQ(devotee.equipment, 33200);
    fightMonster(t.game);
    EXPECT_EQ(t.draws.remaining(), 0U);
    EXPECT_EQ(devotee.equipment, 33196);
    EXPECT_EQ(devotee.hitPoints, 17) << "the blow took none of them";
}

TEST(FightMonster, ABlowThatDoesNotLandDrawsItsGlanceAnyway) {
    // Damage drawn but glancing; no damage drawn at all: both draw the glance and nothing more.
    const Draws blows[] = {{{0, 3, 2}, {0, 4, 4}, {0, 2, 2}},
                           {{0, 3, 0}, {0, 2, 0}},
                           {{0, 3, 3}, {0, 4, 0}, {0, 2, 0}}};
    for (const Draws& blow : blows) {
        testing::TestGame t;
        Devotee& devotee =
            prepare(t, kBrute + kMiss + blow + kPlainReward + kHitOfFour + kPlainReward);
        fightMonster(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U);
        EXPECT_EQ(devotee.equipment, 50);
        EXPECT_EQ(devotee.hitPoints, 17);
    }
}

TEST(FightMonster, AWeaponBonusWearsTheEquipmentAndMultipliesTheHit) {
    struct Case {
        std::int16_t equipment;
        Draws attack;
        std::int16_t equipmentAfter;
        bool felled;  ///< the brute's 4 hit points are gone
    };
    const Case cases[] = {
        {50, {{0, 3, 1}, {0, 3, 1}, {0, 10, 2}, {1, 4, 3}, {3, 4, 3}}, 44, true},
        {50, {{0, 3, 1}, {0, 3, 3}, {0, 10, 10}, {1, 4, 4}, {3, 4, 4}}, 10, true},
        {50, {{0, 3, 1}, {0, 3, 1}, {0, 10, 1}, {3, 4, 4}}, 50, true},
        {50, {{0, 3, 1}, {0, 3, 1}, {0, 10, 0}, {3, 4, 4}}, 50, false},  // bonus 0 misses
        {5, {{0, 3, 1}, {0, 3, 1}, {0, 10, 3}, {1, 4, 4}, {3, 4, 3}}, 0, true},
        {0, {{0, 3, 2}, {0, 3, 3}, {3, 4, 4}}, 0, true},  // no equipment, no bonus draw
        {50, {{0, 3, 0}, {3, 4, 4}}, 50, false},          // a miss still draws the hit
    };
    for (const Case& c : cases) {
        testing::TestGame t;
        Draws draws = kBrute + c.attack;
        if (!c.felled) {
            draws = draws + kNoBlow + kPlainReward + kHitOfFour;
        }
        Devotee& devotee = prepare(t, draws + kPlainReward);
        devotee.equipment = c.equipment;
        fightMonster(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U) << c.equipment;
        EXPECT_EQ(devotee.equipment, c.equipmentAfter) << c.equipment;
    }
}

struct PrayerCase {
    std::string_view name;
    std::int16_t hitPoints;
    std::int16_t maxHitPoints;
    bool debugMode;
    Draws firstExchange;  ///< after the weakling's draws
    bool quit;
    std::string_view plea;  ///< row 1 of the screen
};

TEST(FightMonster, LowHitPointsMakeTheDevoteePrayOrFlee) {
    const Draws prays = {{1, 3, 2}, {1, 7, 3}};
    // After a prayer the monster strikes and the reward is paid; the weakling's blow is
    // never drawn above 0. Then an exchange that fells it.
    const Draws afterPrayer = kNoBlow + kPlainReward + kHitOfThree + kPlainReward;
    const PrayerCase cases[] = {
        {"flees at 4", 4, 15, 0, {{0, 4, 0}}, 1, ""},
        {"flees at 4 in debug mode", 4, 15, 1, {{0, 20, 0}}, 1, ""},
        {"prays at 4", 4, 15, 0, Draws{{0, 4, 1}} + prays + afterPrayer, 0, "\"Help me, Crom!\""},
        {"prays at 4 in debug mode", 4, 15, 1, Draws{{0, 20, 20}} + prays + afterPrayer, 0,
         "\"Help me, Crom!\""},
        {"fights on at 5 below a threshold of 6", 5, 60, 0,
         Draws{{0, 4, 0}} + kHitOfThree + kPlainReward, 0, ""},
        {"prays at 5 below a threshold of 6", 5, 69, 0, Draws{{0, 4, 4}} + prays + afterPrayer, 0,
         "\"Help me, Crom!\""},
        {"no threshold reached at 5 of 59", 5, 59, 0, kHitOfThree + kPlainReward, 0, ""},
        {"no threshold reached at 6 of 60", 6, 60, 0, kHitOfThree + kPlainReward, 0, ""},
    };
    for (const PrayerCase& c : cases) {
        testing::TestGame t;
        Devotee& devotee = prepare(t, kWeakling + c.firstExchange);
        devotee.hitPoints = c.hitPoints;
        devotee.maxHitPoints = c.maxHitPoints;
        devotee.debugMode = c.debugMode;
        t.keys = {"i", " "};  // a prayer is ignored: no draw, half the maximum
        fightMonster(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U) << c.name;
        EXPECT_EQ(devotee.quit, c.quit) << c.name;
        EXPECT_EQ(t.row(kPleaRow), c.plea) << c.name;
        // Fleeing pays nothing; every other exchange pays a hit point.
        const bool prayed = !c.plea.empty();
        const int before =
            prayed ? static_cast<int>(std::nearbyint(c.maxHitPoints / 2.0)) : c.hitPoints;
        const int exchanges = c.quit ? 0 : (prayed ? 2 : 1);
        EXPECT_EQ(devotee.hitPoints, before + exchanges) << c.name;
    }
}

TEST(FightMonster, ADevoteeBroughtToZeroOrBelowDiesUnlessInDebugMode) {
    // Equipment gone: the blow costs twice its damage in hit points, with no floor at 0.
    const std::tuple<std::int16_t, int, std::int16_t, std::string_view> deaths[] = {
        // hit points, damage, hit points after, on the status row
        {6, 3, 0, "HP:0(15)"},
        {5, 3, -1, "HP:-1(15)"},
        {5, 4, -3, "HP:-3(15)"},
    };
    for (const auto& [before, damage, after, shown] : deaths) {
        testing::TestGame t;
        Devotee& devotee = prepare(t, landedBlow(2, 1, damage));
        devotee.equipment = 0;
        devotee.hitPoints = before;
        fightMonster(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U);  // no reward for the fallen
        EXPECT_EQ(devotee.hitPoints, after);
        EXPECT_EQ(devotee.score, 0);
        drawStatus(t.game);
        EXPECT_NE(t.row(2).find(shown), std::string::npos) << t.shown();
    }
    // In debug mode the same blows, exactly 0 among them, restore the maximum instead.
    for (const auto& [before, damage, after, shown] : deaths) {
        testing::TestGame t;
        Devotee& devotee =
            prepare(t, landedBlow(2, 1, damage) + kPlainReward + kHitOfFour + kPlainReward);
        devotee.equipment = 0;
        devotee.hitPoints = before;
        devotee.debugMode = true;
        fightMonster(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U) << "a blow to " << after;
        EXPECT_EQ(devotee.hitPoints, 17) << "a blow to " << after << ": 15, then two rewards";
    }
}

TEST(FightMonster, TheRewardMayRaiseTheMaximumAskASacrificeAndFindAGoodie) {
    struct Case {
        std::string_view name;
        bool hasAltar;
        Draws reward;
        std::int16_t maxHitPoints;
        std::string_view plea;
        std::int32_t score;
    };
    const Case cases[] = {
        {"a new hit point", 0, {{0, 50, 0}, {0, 3, 1}, {0, 4, 1}}, 16, "", 0},
        {"a sacrifice at an altar",
         1,
         // the plea's row, then the sacrifice's own draw: worth 0 is poor, nothing is asked
         {{0, 50, 1}, {0, 3, 0}, {1, 2, 1}, {0, 10, 1}, {0, 4, 1}},
         15,
         "\"O Crom, accept this humble sacrifice...\"",
         0},
        {"no sacrifice without an altar", 0, {{0, 50, 1}, {0, 3, 0}, {0, 4, 1}}, 15, "", 0},
        {"a goodie of treasure",
         0,
         {{0, 50, 1}, {0, 3, 2}, {0, 4, 0}, {0, 1, 1}, {0, 3, 0}},
         15,
         "",
         7},
    };
    for (const Case& c : cases) {
        testing::TestGame t;
        Devotee& devotee = prepare(t, kWeakling + kHitOfThree + c.reward);
        devotee.hasAltar = c.hasAltar;
        fightMonster(t.game);
        EXPECT_EQ(t.draws.remaining(), 0U) << c.name;
        EXPECT_EQ(devotee.maxHitPoints, c.maxHitPoints) << c.name;
        EXPECT_EQ(t.row(kPleaRow), c.plea) << c.name;
        EXPECT_EQ(devotee.score, c.score) << c.name;
        EXPECT_EQ(devotee.hitPoints, 16) << c.name;  // uncapped
    }
}

struct GoodieCase {
    std::string_view name;
    std::int16_t level;
    std::int16_t turnsOnLevel;
    bool hasAltar;
    Draws draws;
    std::int32_t score;
    std::int16_t equipment;
    std::string_view plea;
};

TEST(GetGoodie, TreasureEquipmentOrNothingAndAlwaysTheTurn) {
    const GoodieCase cases[] = {
        {"treasure on arrival", 10, 1, 0, {{0, 14, 9}, {0, 3, 0}}, 63, 50, ""},
        {"equipment after 20 turns",
         10,
         20,
         0,
         {{0, 10, 10}, {0, 3, 1}, {0, 5, 0}, {0, 20, 0}},
         0,
         60,
         ""},
        {"equipment at an altar",
         10,
         20,
         1,
         {{0, 10, 3}, {0, 3, 2}, {0, 5, 0}, {0, 20, 0}, {1, 2, 2}},
         0,
         53,
         "\"Crom, I beseech thee, bestow upon me some sign of favor.\""},
        {"no plea on another draw",
         10,
         20,
         1,
         {{0, 10, 3}, {0, 3, 2}, {0, 5, 0}, {0, 20, 1}},
         0,
         53,
         ""},
        {"nothing", 3, 2, 1, {{0, 3, 3}, {0, 3, 3}, {0, 5, 5}}, 0, 50, ""},
        {"the level is the least top", 1, 1, 0, {{0, 1, 1}, {0, 3, 0}}, 7, 50, ""},
        {"a long stay", 40, 300, 0, {{0, 40, 40}, {0, 3, 0}}, 280, 50, ""},
    };
    for (const GoodieCase& c : cases) {
        testing::TestGame t;
        Devotee& devotee = prepare(t, c.draws);
        devotee.dungeonLevel = c.level;
        devotee.turnsOnLevel = c.turnsOnLevel;
        devotee.hasAltar = c.hasAltar;
        t.keys = {"i", " "};  // a plea is ignored: no draw
        EXPECT_TRUE(getGoodie(t.game)) << c.name;
        EXPECT_EQ(t.draws.remaining(), 0U) << c.name;
        EXPECT_EQ(devotee.score, c.score) << c.name;
        EXPECT_EQ(devotee.equipment, c.equipment) << c.name;
        EXPECT_EQ(t.row(kPleaRow), c.plea) << c.name;
        EXPECT_EQ(t.game.deity.ignored, c.plea.empty() ? 0 : 1) << c.name;
    }
}

TEST(FindAltar, SetsTheAltarAndOneTimeInFourPleads) {
    const std::tuple<bool, Draws, std::string_view> cases[] = {
        {false, {{0, 3, 0}, {1, 2, 1}}, "\"O great and powerful Crom, I crave a boon.\""},
        {false, {{0, 3, 1}}, ""},
        {true, {{0, 3, 3}}, ""},
    };
    for (const auto& [hadAltar, draws, plea] : cases) {
        testing::TestGame t;
        Devotee& devotee = prepare(t, draws);
        devotee.hasAltar = hadAltar;
        t.keys = {"i", " "};
        EXPECT_TRUE(findAltar(t.game));
        EXPECT_EQ(t.draws.remaining(), 0U);
        EXPECT_TRUE(devotee.hasAltar);
        EXPECT_EQ(t.row(kPleaRow), plea);
    }
}

TEST(LoseAltar, OnlyAnAltarAtHandCanBeLost) {
    testing::TestGame t;
    Devotee& devotee = prepare(t, {});
    devotee.hasAltar = true;
    EXPECT_TRUE(loseAltar(t.game));
    EXPECT_FALSE(devotee.hasAltar);
    EXPECT_FALSE(loseAltar(t.game));
    EXPECT_FALSE(devotee.hasAltar);
}

}  // namespace
}  // namespace quorb
