/*
 * Checks character creation against a fixed table, scripted draws and, last, the proportions over
 * thousands of seeded games. The scripted tests queue each draw with its bounds and result, in the
 * order createDevotee asks for them, and then compare the Devotee's fields. Every creation gets a
 * fresh TestGame, so neither draws nor fields carry over from one case to the next.
 */
#include "adventure/creation.h"

#include <gtest/gtest.h>

#include <optional>

#include "data/races.h"
#include "data/roles.h"
#include "support/test_game.h"

namespace quorb {
namespace {

// Row 0 is a filler that lets a role row index the table directly; alignment rows also count from
// 1, but the columns from 0, hence the - 1 below.
TEST(RaceCandidates, EachRoleAndAlignmentHasTheRacesBothAllow) {
    // Rows 1..13; columns Lawful, Neutral, Chaotic; "" makes a Priest.
    const std::array<std::array<std::string_view, 3>, 14> table = {{
        {{"", "", ""}},
        {{"hd", "hg", ""}},     // Archaeologist
        {{"", "h", "ho"}},      // Barbarian
        {{"hd", "hg", ""}},     // Caveman
        {{"", "hg", ""}},       // Healer
        {{"h", "", ""}},        // Knight
        {{"h", "h", "h"}},      // Monk
        {{"hd", "hg", "heo"}},  // Priest
        {{"", "hg", "heo"}},    // Ranger
        {{"", "", "ho"}},       // Rogue
        {{"h", "", ""}},        // Samurai
        {{"", "h", ""}},        // Tourist
        {{"hd", "h", ""}},      // Valkyrie
        {{"", "h", "heo"}},     // Wizard
    }};
    for (std::int16_t role = 1; role <= 13; ++role) {
        for (std::int16_t alignment = 1; alignment <= 3; ++alignment) {
            EXPECT_EQ(
                raceCandidates(role, alignment),
                table[static_cast<std::size_t>(role)][static_cast<std::size_t>(alignment - 1)])
                << roleTable[static_cast<std::size_t>(role)].name << " alignment " << alignment;
        }
    }
    // The lists before any role limit, which are also the ones a Priest's race is drawn from.
    EXPECT_EQ(alignmentRaces(1), "hd");
    EXPECT_EQ(alignmentRaces(2), "hg");
    EXPECT_EQ(alignmentRaces(3), "heo");
}

// A god, the draws scripted for it, and the names the Devotee must end up with.
struct CreationCase {
    // The god's role row; the Devotee's own role differs when the case ends in a Priest.
    std::int16_t role;
    std::int16_t alignment;
    std::optional<int> gender;  ///< the gender draw, none for a Valkyrie god
    int lot;                    ///< the 1-in-13 Priest draw
    int raceCount;              ///< the bounds of the race draw prove which list it picks from
    // A position in the list, from 1, and not a race row: 2 in "ho" is the orc.
    int race;
    std::string_view raceName;
    std::string_view roleName;
    std::string_view rankTitle;
};

// The lot decides the list. A Chaotic Barbarian with lot 6 draws from 1..2 and 2 gives the orc of
// "ho"; with lot 7 the bounds become 1..3 and 2 gives the elf of "heo". Lots of 6, 8 and 13 check
// that the neighbours of 7 and the top of the range leave the role alone.
TEST(CreateDevotee, DrawsGenderPriestLotAndRaceInOrder) {
    const CreationCase cases[] = {
        {12, 1, std::nullopt, 3, 2, 2, "dwarf", "Valkyrie", "Stripling"},
        {12, 1, std::nullopt, 7, 2, 1, "human", "Priestess", "Aspirant"},
        {12, 2, std::nullopt, 13, 1, 1, "human", "Valkyrie", "Stripling"},
        {3, 2, 2, 1, 2, 2, "gnome", "Caveman", "Troglodyte"},
        {3, 1, 1, 12, 2, 1, "human", "Cavewoman", "Troglodyte"},
        {2, 3, 2, 6, 2, 2, "orc", "Barbarian", "Plunderer"},
        {2, 3, 1, 8, 2, 1, "human", "Barbarian", "Plunderess"},
        {2, 3, 2, 7, 3, 2, "elf", "Priest", "Aspirant"},
        // No candidate at all: a Priest whatever the lot, from the alignment's races.
        {5, 3, 2, 5, 3, 3, "orc", "Priest", "Aspirant"},
        {4, 1, 1, 1, 2, 2, "dwarf", "Priestess", "Aspirant"},
        {7, 3, 1, 2, 3, 2, "elf", "Priestess", "Aspirant"},
        {13, 3, 2, 13, 3, 3, "orc", "Wizard", "Evoker"},
        {11, 2, 2, 4, 1, 1, "human", "Tourist", "Rambler"},
    };
    for (const auto& c : cases) {
        testing::TestGame t;
        auto& draws = t.scriptDraws();
        // A gender draw scripted for a Valkyrie god would stand where the lot is expected.
        if (c.gender) {
            draws.draw(1, 2, *c.gender);
        }
        draws.draw(1, 13, c.lot).draw(1, c.raceCount, c.race);
        createDevotee(t.game, c.role, c.alignment, false);
        const Devotee& devotee = t.game.devotee;
        const std::string label = std::string(roleTable[static_cast<std::size_t>(c.role)].name) +
                                  " alignment " + std::to_string(c.alignment);
        // A draw left over means createDevotee asked for fewer than the case scripts.
        EXPECT_EQ(draws.remaining(), 0U) << label;
        // Without a gender draw the Devotee is a woman (1), even when the lot turns the Valkyrie
        // into a Priestess.
        EXPECT_EQ(devotee.gender, c.gender.value_or(1)) << label;
        EXPECT_EQ(devotee.raceName, c.raceName) << label;
        EXPECT_EQ(devotee.roleName, c.roleName) << label;
        EXPECT_EQ(devotee.rankTitle, c.rankTitle) << label;
        // The prefix matches "Priest" and "Priestess" alike.
        EXPECT_EQ(devotee.role, c.roleName.starts_with("Priest") ? kPriestRole : c.role) << label;
        EXPECT_EQ(devotee.alignment, c.alignment) << label;
    }
}

TEST(CreateDevotee, PronounsFollowTheGender) {
    const std::tuple<int, std::string_view, std::string_view, std::string_view, std::string_view,
                     std::string_view>
        cases[] = {{1, "she", "her", "her", "She", "Her"}, {2, "he", "him", "his", "He", "His"}};
    for (const auto& [gender, subject, object, possessive, subjectCap, possessiveCap] : cases) {
        testing::TestGame t;
        // A Neutral Monk can only be human, so the race draw has the bounds 1..1; a lot of 1 keeps
        // the role.
        t.scriptDraws().draw(1, 2, gender).draw(1, 13, 1).draw(1, 1, 1);
        createDevotee(t.game, 6, 2, false);
        const Devotee& devotee = t.game.devotee;
        EXPECT_EQ(devotee.pronounSubject, subject);
        EXPECT_EQ(devotee.pronounObject, object);
        EXPECT_EQ(devotee.pronounPossessive, possessive);
        EXPECT_EQ(devotee.pronounSubjectCap, subjectCap);
        EXPECT_EQ(devotee.pronounPossessiveCap, possessiveCap);
    }
}

TEST(CreateDevotee, EveryStartingValueIsSetWhateverTheRecordsHeld) {
    for (const bool debug : {false, true}) {
        testing::TestGame t;
        Devotee& devotee = t.game.devotee;
        // Stale values in the records, such as the male pronouns, would show below if
        // createDevotee did not overwrite them.
        devotee = Devotee{1, 2, 2, 3, -4, 99,  7,        40,  812,  33,    12,    5000, 1,
                          1, 1, 1, 5, 1,  "x", "Healer", "y", "he", "him", "his", "He", "His"};
        t.game.levelTurns.fill(9);
        // A woman, a lot that keeps the role, and the first of the two races open to a Neutral
        // Ranger, "hg".
        t.scriptDraws().draw(1, 2, 1).draw(1, 13, 1).draw(1, 2, 1);
        createDevotee(t.game, 8, 2, debug);
        EXPECT_EQ(devotee.debugMode, debug);
        EXPECT_EQ(devotee.hitPoints, 15);
        EXPECT_EQ(devotee.maxHitPoints, 15);
        EXPECT_EQ(devotee.equipment, 50);
        EXPECT_EQ(devotee.score, 0);
        EXPECT_EQ(devotee.dungeonLevel, 1);
        EXPECT_EQ(devotee.turnsOnLevel, 0);
        EXPECT_EQ(devotee.turn, 0);
        EXPECT_EQ(devotee.prayerTimeout, 300);
        EXPECT_FALSE(devotee.hasAmulet || devotee.hasAltar || devotee.quit ||
                     devotee.amuletOffered);
        EXPECT_EQ(devotee.minionsActive, 0);
        // A female Ranger: the male name columns, empty for the Ranger, must not linger.
        EXPECT_EQ(devotee.roleName, "Ranger");
        EXPECT_EQ(devotee.rankTitle, "Tenderfoot");
        EXPECT_EQ(devotee.pronounSubjectCap, "She");
        // Starts at 1 because createDevotee does not clear entry 0, which still holds the 9 filled
        // in above.
        for (std::size_t level = 1; level <= 65; ++level) {
            EXPECT_EQ(t.game.levelTurns[level], 0) << level;
        }
    }
}

// A Chaotic Ranger may be of any race the alignment allows, so "heo" is the list whether or not
// the lot makes a Priest.
TEST(CreateDevotee, AboutOneInThirteenOfAFittingRoleBecomesAPriest) {
    int priests = 0;
    int men = 0;
    constexpr int kGames = 13000;
    for (int seed = 0; seed < kGames; ++seed) {
        testing::TestGame t(static_cast<std::uint32_t>(seed));
        createDevotee(t.game, 8, 3, false);
        priests += t.game.devotee.role == kPriestRole ? 1 : 0;
        men += t.game.devotee.gender == kMale ? 1 : 0;
        // ASSERT ends the test at the first wrong race, where EXPECT could repeat the failure for
        // thousands of seeds.
        ASSERT_TRUE(t.game.devotee.raceName == "human" || t.game.devotee.raceName == "elf" ||
                    t.game.devotee.raceName == "orc");
    }
    // About 1000 Priests and 6500 men are expected, with standard deviations near 30 and 57, so
    // both tolerances allow roughly four deviations.
    EXPECT_NEAR(priests, kGames / 13.0, 120);
    EXPECT_NEAR(men, kGames / 2.0, 250);
}

}  // namespace
}  // namespace quorb
