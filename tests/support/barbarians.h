#pragma once

#include "data/races.h"
#include "state/game.h"

namespace quorb::testing {

/// A Neutral god of the Barbarians, Crom, and its female human Devotee as creation leaves
/// her: 15 of 15 hit points, 50 equipment, level 1, turn 0, prayer timeout 300.
inline void setUpBarbarians(Game& game) {
    Deity& deity = game.deity;
    deity.role = 2;
    deity.alignment = 2;
    deity.pantheon = 2;
    deity.name = "Crom";
    deity.alignmentName = "Neutral";
    Devotee& devotee = game.devotee;
    devotee.role = 2;
    devotee.race = 1;
    devotee.gender = kFemale;
    devotee.alignment = 2;
    devotee.raceName = "human";
    devotee.roleName = "Barbarian";
    devotee.rankTitle = "Plunderess";
    devotee.pronounSubject = "she";
    devotee.pronounObject = "her";
    devotee.pronounPossessive = "her";
    devotee.pronounSubjectCap = "She";
    devotee.pronounPossessiveCap = "Her";
    devotee.hitPoints = 15;
    devotee.maxHitPoints = 15;
    devotee.equipment = 50;
    devotee.dungeonLevel = 1;
    devotee.prayerTimeout = 300;
}

/// The same Devotee as a man: a Plunderer, "he", "him", "his".
inline void makeMale(Devotee& devotee) {
    devotee.gender = kMale;
    devotee.rankTitle = "Plunderer";
    devotee.pronounSubject = "he";
    devotee.pronounObject = "him";
    devotee.pronounPossessive = "his";
    devotee.pronounSubjectCap = "He";
    devotee.pronounPossessiveCap = "His";
}

}  // namespace quorb::testing
