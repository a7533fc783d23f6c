/*
 * Builds a new Devotee by resetting the counters, drawing gender and race, and looking up
 * pronouns, role name and rank title in the data tables. Open races are handled as a string of
 * letters in row order, filtered by alignment and then by the role's own limits, and a draw picks
 * a position in that string. The Priest lot can replace the role, so the names are looked up last,
 * from the role the Devotee ends up with.
 */
#include "adventure/creation.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "data/alignments.h"
#include "data/races.h"
#include "data/roles.h"
#include "state/game.h"
#include "state/patience.h"

namespace quorb {

namespace {
constexpr std::int16_t kPriestLot = 7;

// The unsigned char cast is needed because toupper is undefined for negative char values. An empty
// word stays empty.
std::string capitalised(std::string_view word) {
    std::string text(word);
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// The race row of the k-th letter (from 1) of letters.
std::int16_t raceAt(std::string_view letters, std::int16_t k) {
    // k must lie in 1..letters.size(): with "heo", 3 reads index 2, 'o'.
    return raceByLetter(letters[static_cast<std::size_t>(k - 1)]);
}
}  // namespace

std::string alignmentRaces(std::int16_t alignment) {
    const char letter = alignmentTable[alignment].letter;
    std::string letters;
    for (std::int16_t row = 1; row <= raceTable.lastRow(); ++row) {
        if (contains(raceTable[row].alignments, letter)) {
            letters += raceTable[row].letter;
        }
    }
    return letters;
}

// An empty list in the role's row means no limit. A barred alignment drops every race, so a
// Chaotic Knight gets "".
std::string raceCandidates(std::int16_t role, std::int16_t alignment) {
    const RoleInfo& info = roleTable[role];
    const char letter = alignmentTable[alignment].letter;
    std::string letters;
    for (const char race : alignmentRaces(alignment)) {
        const bool alignmentBarred = !info.alignments.empty() && !contains(info.alignments, letter);
        const bool raceBarred = !info.races.empty() && !contains(info.races, race);
        if (!alignmentBarred && !raceBarred) {
            letters += race;
        }
    }
    return letters;
}

void createDevotee(Game& game, std::int16_t role, std::int16_t alignment, bool debugOption) {
    Devotee& devotee = game.devotee;
    devotee.debugMode = debugOption;
    devotee.hasAmulet = false;
    devotee.amuletOffered = false;
    devotee.quit = false;
    devotee.minionsActive = 0;
    devotee.hitPoints = 15;
    devotee.maxHitPoints = 15;
    devotee.equipment = 50;
    devotee.score = 0;
    // Levels count from 1, so entry 0 is left as it was.
    std::fill(game.levelTurns.begin() + 1, game.levelTurns.end(), std::int16_t{0});
    devotee.dungeonLevel = 1;
    devotee.turnsOnLevel = 0;
    devotee.turn = 0;
    devotee.hasAltar = false;
    startPrayerTimeout(devotee);
    devotee.role = role;
    devotee.alignment = alignment;

    // Valkyries are always women; the test looks at the god's role, before any Priest lot.
    if (roleTable[role].letter == 'v') {
        devotee.gender = kFemale;
    } else {
        devotee.gender = randomInt(game, 1, 2);
    }
    const auto& words = genderWords[devotee.gender];
    devotee.pronounSubject = words[kSubject];
    devotee.pronounObject = words[kObject];
    devotee.pronounPossessive = words[kPossessive];
    devotee.pronounSubjectCap = capitalised(devotee.pronounSubject);
    devotee.pronounPossessiveCap = capitalised(devotee.pronounPossessive);

    const std::string candidates = raceCandidates(role, alignment);
    // Drawn even when no race fits, so the number of draws does not depend on the candidates.
    const std::int16_t lot = randomInt(game, 1, 13);
    if (!candidates.empty() && lot != kPriestLot) {
        const auto k = randomInt(game, 1, static_cast<std::int16_t>(candidates.size()));
        devotee.race = raceAt(candidates, k);
    } else {
        // Humans take every alignment, so this list is never empty.
        const std::string races = alignmentRaces(alignment);
        // The Priest picks from all the alignment's races: a Chaotic Barbarian chooses from "ho",
        // but once turned Priest from "heo".
        devotee.role = kPriestRole;
        const auto k = randomInt(game, 1, static_cast<std::int16_t>(races.size()));
        devotee.race = raceAt(races, k);
    }
    devotee.raceName = raceTable[devotee.race].name;

    const RoleInfo& info = roleTable[devotee.role];
    // Both must start empty, since the checks below take an empty name as the sign to use the
    // common form.
    devotee.roleName.clear();
    devotee.rankTitle.clear();
    if (devotee.gender == kMale) {
        devotee.roleName = info.maleName;
        devotee.rankTitle = info.maleRankTitle;
    }
    if (devotee.roleName.empty()) {
        devotee.roleName = info.name;
    }
    if (devotee.rankTitle.empty()) {
        devotee.rankTitle = info.rankTitle;
    }
}

}  // namespace quorb
