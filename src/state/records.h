#pragma once

#include <cstdint>
#include <string>

namespace quorb {

/// The player's god. Filled once by the Deity set-up; the counters feed the status row.
struct Deity {
    std::int16_t role = 0;       ///< role row 1..13 the god draws worshippers from
    std::int16_t alignment = 0;  ///< 1 Lawful, 2 Neutral, 3 Chaotic
    std::int16_t pantheon = 0;   ///< pantheon row 1..12
    std::string name;
    std::string alignmentName;
    /// Total worth of all sacrifices, not their number; 32 bits, as a long game passes 32767.
    std::int32_t sacrifices = 0;
    std::int16_t answered = 0;
    std::int16_t ignored = 0;
    std::int16_t punished = 0;
    std::int16_t minionsSent = 0;  ///< all minions ever sent, five at a time
};

/// The god's chosen one. Every field is set by Devotee creation.
struct Devotee {
    std::int16_t role = 0;  ///< the god's role, or 7 for a Priest
    std::int16_t race = 0;
    std::int16_t gender = 0;  ///< 1 female, 2 male
    std::int16_t alignment = 0;
    std::int16_t hitPoints = 0;
    std::int16_t maxHitPoints = 0;
    /// Points of gear; 32 bits, so that gifts upon gifts never wrap it to a negative value.
    std::int32_t equipment = 0;
    std::int16_t dungeonLevel = 0;  ///< 1..65
    std::int16_t turn = 0;
    std::int16_t turnsOnLevel = 0;
    std::int16_t prayerTimeout = 0;  ///< the god's patience; 0 is fully patient
    std::int32_t score = 0;
    bool hasAmulet = false;  ///< once set, never cleared
    bool hasAltar = false;   ///< sacrifices and pleas for a sign of favour can happen
    bool quit = false;       ///< gave up the quest
    bool amuletOffered = false;
    std::int16_t minionsActive = 0;  ///< turns still lost to the god's minions
    bool debugMode = false;          ///< a fight never kills; a hurt Devotee gives up less often
    std::string raceName;
    std::string roleName;
    std::string rankTitle;
    std::string pronounSubject;
    std::string pronounObject;
    std::string pronounPossessive;
    std::string pronounSubjectCap;
    std::string pronounPossessiveCap;
};

/// What the command line and the menus chose; 0 means not chosen yet.
struct Selection {
    std::int16_t chosenRole = 0;
    std::int16_t chosenAlignment = 0;
    bool debugOption = false;  ///< "-D" was given
};

/// True while the quest goes on: hit points above 0, not quit, Amulet not offered.
constexpr bool devoteeActive(const Devotee& devotee) {
    // Both flags in one test: every exchange of every fight asks this.
    return devotee.hitPoints > 0 && !(devotee.quit | devotee.amuletOffered);
}

}  // namespace quorb
