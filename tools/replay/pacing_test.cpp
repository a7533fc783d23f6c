#include "replay/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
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

TEST(Speed, StepsThroughTheLadderAndBackAndStopsAtItsEnds) {
    // The text shown is the factor used: "N/Dx" or "Nx", doubling from rung to rung.
    for (std::size_t rung = 0; rung < kSpeedLadder.size(); ++rung) {
        const std::string text(kSpeedLadder[rung].text);
        ASSERT_EQ(text.back(), 'x') << text;
        const std::size_t slash = text.find('/');
        const double shown = slash == std::string::npos ? std::stod(text)
                                                        : std::stod(text.substr(0, slash)) /
                                                              std::stod(text.substr(slash + 1));
        EXPECT_EQ(shown, kSpeedLadder[rung].factor) << text;
        EXPECT_EQ(kSpeedLadder[rung].factor, std::ldexp(1.0, static_cast<int>(rung) - 4)) << text;
    }
    EXPECT_EQ(Speed().text(), "1x");
    EXPECT_EQ(Speed().factor(), 1.0);
    struct Case {
        std::string_view keys;  // '+' faster, '-' slower, from the recorded pace
        std::string_view shown;
    };
    const Case cases[] = {
        {"", "1x"},           {"+", "2x"},
        {"-", "1/2x"},        {"+-", "1x"},
        {"-+", "1x"},         {"++++++", "64x"},
        {"+++++++", "64x"},  // the fastest stays
        {"+++++++-", "32x"},  {"----", "1/16x"},
        {"-----", "1/16x"},  // the slowest stays
        {"-----+", "1/8x"},   {"+++++++++++++++---------------", "1/16x"},
        {"---+-+-+++", "1x"},
    };
    for (const Case& c : cases) {
        Speed speed;
        for (const char key : c.keys) {
            key == '+' ? speed.faster() : speed.slower();
        }
        EXPECT_EQ(speed.text(), c.shown) << c.keys;
        EXPECT_EQ(speed.factor(), kSpeedLadder[speed.rung()].factor) << c.keys;
    }
    // From every rung, + then - comes back, short of the fastest; - then +, of the slowest.
    for (std::size_t rung = 0; rung < kSpeedLadder.size(); ++rung) {
        Speed speed;
        while (speed.rung() > rung) {
            speed.slower();
        }
        while (speed.rung() < rung) {
            speed.faster();
        }
        Speed up = speed;
        up.faster();
        up.slower();
        EXPECT_EQ(up.rung(), rung == kSpeedLadder.size() - 1 ? rung - 1 : rung);
        Speed down = speed;
        down.slower();
        down.faster();
        EXPECT_EQ(down.rung(), rung == 0 ? 1 : rung);
    }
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

// Notes what it is told and when, and asks to be asked again at each of `wakes`.
class NotingWatcher : public PaceWatcher {
  public:
    struct Told {
        std::int64_t at;
        PaceState state;
        bool byPlayer;
        bool operator==(const Told&) const = default;
    };
    explicit NotingWatcher(const FakeControls& controls) : controls_(controls) {}
    void paced(const PaceState& state, bool byPlayer) override {
        told.push_back({controls_.now, state, byPlayer});
    }
    int due() override {
        asked.push_back(controls_.now);
        while (!wakes.empty() && wakes.front() <= controls_.now) {
            wakes.pop_front();
        }
        return wakes.empty() ? -1 : static_cast<int>(wakes.front() - controls_.now);
    }
    std::vector<Told> told;
    std::deque<std::int64_t> wakes;
    std::vector<std::int64_t> asked;

  private:
    const FakeControls& controls_;
};

// Plays the keys "a", "b", ... due at `times`; when each was handed over, by the clock.
struct Playback {
    /// watched: with a NotingWatcher.
    explicit Playback(std::vector<std::uint32_t> times, bool watched = false) {
        std::vector<Key> keys;
        for (std::size_t i = 0; i < times.size(); ++i) {
            keys.emplace_back(1, static_cast<char>('a' + i));
        }
        if (watched) {
            watcher.emplace(controls);
        }
        paced.emplace(
            std::move(keys), std::move(times), controls, [this] { return controls.now; },
            watcher ? &*watcher : nullptr);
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
    std::optional<NotingWatcher> watcher;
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
    EXPECT_EQ(playback.paced->speed().text(), "1/2x");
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

PaceState paceState(std::size_t position, std::string_view speed, bool paused) {
    PaceState state{position, 2, Speed(), paused};
    for (int i = 0; i < 20 && state.speed.text() != speed; ++i) {
        state.speed.faster();
    }
    for (int i = 0; i < 20 && state.speed.text() != speed; ++i) {
        state.speed.slower();
    }
    return state;
}

TEST(PacedKeys, TellsItsWatcherOfTheStartEachKeyAndEachControlKey) {
    Playback playback({500, 1000}, true);
    // x is no control key; . while paused steps one key on, and space resumes.
    playback.controls.typed = {{100, "+"}, {200, "x"}, {300, " "}, {400, "."}, {450, " "}};
    EXPECT_EQ(playback.handOuts(), (std::vector<std::int64_t>{400, 700}));
    using Told = NotingWatcher::Told;
    EXPECT_EQ(playback.watcher->told, (std::vector<Told>{
                                          {0, paceState(0, "1x", false), false},
                                          {100, paceState(0, "2x", false), true},
                                          {300, paceState(0, "2x", true), true},
                                          {400, paceState(0, "2x", true), true},
                                          {400, paceState(1, "2x", true), false},
                                          {450, paceState(1, "2x", false), true},
                                          {700, paceState(2, "2x", false), false},
                                      }));
    EXPECT_EQ(playback.paced->state(), paceState(2, "2x", false));
}

TEST(PacedKeys, AWaitEndsWhenTheWatcherAsksToBeAskedAgain) {
    Playback playing({1000}, true);
    playing.watcher->wakes = {300, 450};
    EXPECT_EQ(playing.handOuts(), (std::vector<std::int64_t>{1000}));
    EXPECT_EQ(playing.watcher->asked, (std::vector<std::int64_t>{0, 300, 450}));
    // Paused, the wait without a limit ends then too.
    Playback paused({500}, true);
    paused.watcher->wakes = {700};
    paused.controls.typed = {{100, " "}, {2000, " "}};
    EXPECT_EQ(paused.handOuts(), (std::vector<std::int64_t>{2400}));
    EXPECT_EQ(paused.watcher->asked, (std::vector<std::int64_t>{0, 100, 700, 2000}));
}

}  // namespace
}  // namespace quorb
