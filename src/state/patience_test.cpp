/*
 * Pins down the rules over the prayer timeout at the values where their answers change. Moods,
 * full patience and generosity are read from timeouts set by hand, while the reset runs on a
 * scripted draw, so that the scale it asks for can be checked.
 */
#include "state/patience.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace quorb {
namespace {

TEST(Mood, KeepsTheNumbersOfTheRules) {
    EXPECT_EQ(static_cast<int>(Mood::angry), -1);
    EXPECT_EQ(static_cast<int>(Mood::impatient), 0);
    EXPECT_EQ(static_cast<int>(Mood::content), 1);
    EXPECT_EQ(kOrdinaryKind, 0);
    EXPECT_EQ(kGraveTroubleKind, 1);
}

TEST(PrayerMood, KindOneHasTheLimitTwoHundred) {
    testing::TestGame t;
    using enum Mood;
    // Each row is kind, timeout, mood. Kinds 2 and 3 show that whatever is not kind 1 gets the
    // limit 100. Both borders belong to the milder mood: for kind 1, 200 is still impatient and
    // 100 already content.
    const std::tuple<std::int16_t, std::int16_t, Mood> cases[] = {
        {0, 101, angry},     {0, 100, impatient}, {0, 51, impatient}, {0, 50, content},
        {2, 101, angry},     {3, 50, content},    {1, 201, angry},    {1, 200, impatient},
        {1, 101, impatient}, {1, 100, content},   {1, 0, content},
    };
    for (const auto& [kind, timeout, mood] : cases) {
        t.game.devotee.prayerTimeout = timeout;
        EXPECT_EQ(prayerMood(t.game, kind), mood) << "kind " << kind << " timeout " << timeout;
    }
}

TEST(StartPrayerTimeout, ANewDevoteeStartsAtThreeHundred) {
    testing::TestGame t;
    // A value other than 300 shows that the call itself sets the timeout.
    t.game.devotee.prayerTimeout = 7;
    startPrayerTimeout(t.game.devotee);
    EXPECT_EQ(t.game.devotee.prayerTimeout, 300);
    EXPECT_EQ(prayerMood(t.game, kGraveTroubleKind), Mood::angry) << "above every limit";
}

TEST(PatienceRules, FullPatienceAndGenerosityAtTheirBoundaries) {
    struct Case {
        std::int16_t timeout;
        bool fullyPatient;
        bool generous;
    };
    // Generosity ends between 49 and 50, full patience already between 0 and 1.
    const Case cases[] = {
        {0, true, true},    {1, false, true},   {49, false, true},
        {50, false, false}, {51, false, false}, {300, false, false},
    };
    for (const Case& c : cases) {
        Devotee devotee;
        devotee.prayerTimeout = c.timeout;
        EXPECT_EQ(isFullyPatient(devotee), c.fullyPatient) << c.timeout;
        EXPECT_EQ(isGenerous(devotee), c.generous) << c.timeout;
    }
}

TEST(ResetPrayerTimeout, TheScaleIsLargerWhileTheAmuletIsCarried) {
    for (const bool hasAmulet : {false, true}) {
        testing::TestGame t;
        t.game.devotee.hasAmulet = hasAmulet;
        // The 77 is simply the scripted answer; the scale in the request is what differs between
        // the two runs.
        t.scriptDraws().skewed(hasAmulet ? 450 : 350, 77);
        resetPrayerTimeout(t.game);
        EXPECT_EQ(t.game.devotee.prayerTimeout, 77);
        EXPECT_EQ(t.draws.remaining(), 0U);
    }
}

}  // namespace
}  // namespace quorb
