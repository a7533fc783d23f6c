#include "replay/pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace quorb {
namespace {

TEST(CutTimes, CutsEveryGapLongerThanTwoSecondsToTwo) {
    struct Case {
        std::vector<std::uint32_t> recorded;
        std::vector<std::uint32_t> cut;
    };
    const Case cases[] = {
        {{}, {}},
        {{500, 2500, 2600}, {500, 2500, 2600}},  // no gap over the limit
        {{9000}, {2000}},                        // the wait for the first key too
        {{500, 4500, 4600, 60000}, {500, 2500, 2600, 4600}},
        {{1000, 3001}, {1000, 3000}},             // one millisecond over
        {{1000, 400, 1500}, {1000, 1000, 1500}},  // a time that went back: no gap
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutTimes(c.recorded), c.cut);
    }
}

TEST(Speed, DoublesAndHalvesWithinItsBounds) {
    Speed speed;
    EXPECT_EQ(speed.factor(), 1.0);
    speed.faster();
    EXPECT_EQ(speed.factor(), 2.0);
    for (int i = 0; i < 20; ++i) {
        speed.faster();
    }
    EXPECT_EQ(speed.factor(), 64.0);
    for (int i = 0; i < 20; ++i) {
        speed.slower();
    }
    EXPECT_EQ(speed.factor(), 1.0 / 16);
    EXPECT_EQ(speed.exponent(), Speed::kSlowest);
}

// The player's keys, each typed at a moment of a clock that only the waits move on.
class FakeControls : public ControlKeys {
  public:
    std::int64_t now = 0;
    std::deque<std::pair<std::int64_t, Key>> typed;
    bool endsWhenTypedOut = false;
    bool signal = false;

    std::optional<Key> keyWithin(int milliseconds) override {
        if (!typed.empty() && (milliseconds < 0 || typed.front().first <= now + milliseconds)) {
            now = std::max(now, typed.front().first);
            Key key = typed.front().second;
            typed.pop_front();
            return key;
        }
        if (milliseconds < 0) {
            // Nobody types any more: a real wait would last for ever.
            ADD_FAILURE() << "waited without a limit for a key that never comes";
            signal = true;
            return std::nullopt;
        }
        now += milliseconds;
        return std::nullopt;
    }
    void pause(int milliseconds) override {
        EXPECT_GE(milliseconds, 0);
        now += milliseconds;
    }
    bool inputEnded() const override { return endsWhenTypedOut && typed.empty(); }
    bool stopRequested() const override { return signal; }
};

// Plays the keys "a", "b", ... due at `times`; when each was handed over, by the clock.
struct Playback {
    explicit Playback(std::vector<std::uint32_t> times) {
        std::vector<Key> keys;
        for (std::size_t i = 0; i < times.size(); ++i) {
            keys.emplace_back(1, static_cast<char>('a' + i));
        }
        paced.emplace(std::move(keys), std::move(times), controls, [this] { return controls.now; });
    }
    std::vector<std::int64_t> handOuts() {
        std::vector<std::int64_t> at;
        while (const std::optional<Key> key = paced->nextKey("")) {
            EXPECT_EQ(*key, Key(1, static_cast<char>('a' + at.size())));
            at.push_back(controls.now);
        }
        return at;
    }
    FakeControls controls;
    std::optional<PacedKeys> paced;
};

TEST(PacedKeys, HandsOverEachKeyAtItsTime) {
    Playback playback({500, 2500, 2600, 4600});
    EXPECT_EQ(playback.handOuts(), (std::vector<std::int64_t>{500, 2500, 2600, 4600}));
    EXPECT_FALSE(playback.paced->quit());
    EXPECT_EQ(playback.paced->position(), 4U);
}

TEST(PacedKeys, PlusAndMinusChangeTheSpeedOfWhatIsLeftOfAGap) {
    Playback playback({1000, 2000, 3000});
    // At 200 ms, twice as fast: the other 800 recorded ms take 400.
    playback.controls.typed = {{200, "+"}, {1000, "-"}, {1100, "-"}};
    // Back to the recorded pace at 1000 ms, when 800 recorded ms of the next gap have gone,
    // and at half of it from 1100 ms, when 900 have: the last 100 take 200.
    EXPECT_EQ(playback.handOuts(), (std::vector<std::int64_t>{600, 1300, 3300}));
    EXPECT_EQ(playback.paced->speed().exponent(), -1);
}

TEST(PacedKeys, SpaceHoldsTheKeysUntilItIsTypedAgain) {
    Playback playback({500, 600});
    playback.controls.typed = {{100, " "}, {5100, " "}};
    EXPECT_EQ(playback.handOuts(), (std::vector<std::int64_t>{5500, 5600}));
}

TEST(PacedKeys, DotStepsOneKeyWhilePausedAndNothingElse) {
    Playback playback({500, 1000, 1100, 1200});
    playback.controls.typed = {{50, "."},  // playing: no step
                               {100, " "},  {3000, "."},
                               {4000, "."}, {4100, "x"},  // not a control key
                               {6000, " "}};
    EXPECT_EQ(playback.handOuts(), (std::vector<std::int64_t>{3000, 4000, 6100, 6200}));
    EXPECT_FALSE(playback.paced->paused());
}

TEST(PacedKeys, QEndsTheKeysForGood) {
    Playback playback({500, 1000, 1500});
    playback.controls.typed = {{700, "q"}};
    EXPECT_EQ(playback.handOuts(), (std::vector<std::int64_t>{500}));
    EXPECT_TRUE(playback.paced->quit());
    EXPECT_EQ(playback.paced->nextKey(""), std::nullopt);
    EXPECT_EQ(playback.paced->position(), 1U);
}

TEST(PacedKeys, PlaysOnAtItsPaceOnceTheInputHasEnded) {
    Playback playback({500, 1500, 2500});
    playback.controls.endsWhenTypedOut = true;
    // Paused, then the input ends: nobody could resume, so it plays on.
    playback.controls.typed = {{100, "+"}, {200, " "}};
    EXPECT_EQ(playback.handOuts(), (std::vector<std::int64_t>{300, 800, 1300}));
}

TEST(PacedKeys, AnEndingSignalEndsTheKeys) {
    Playback playback({500, 1000});
    EXPECT_EQ(playback.paced->nextKey(""), Key("a"));
    playback.controls.signal = true;
    EXPECT_EQ(playback.paced->nextKey(""), std::nullopt);
    playback.controls.signal = false;
    EXPECT_EQ(playback.paced->nextKey(""), std::nullopt) << "a stopped replay stays stopped";
    EXPECT_FALSE(playback.paced->quit());
}

}  // namespace
}  // namespace quorb
