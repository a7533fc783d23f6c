#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace quorb {

/// A replay cuts every wait for a key longer than this (milliseconds) to this.
inline constexpr std::uint32_t kLongestGap = 2000;

/// The times of keys recorded at `milliseconds` (since the start, in order) once every gap,
/// the one from the start to the first key too, is cut to kLongestGap. A time earlier than
/// the one before it counts as no gap.
std::vector<std::uint32_t> cutTimes(const std::vector<std::uint32_t>& milliseconds);

/// One speed a replay can go at.
struct SpeedRung {
    double factor;          ///< recorded milliseconds that pass in one real millisecond
    std::string_view text;  ///< as the state row shows it: "1x", "1/4x"
};

/// The speeds '+' and '-' step through, slowest first: the recorded pace times a power of
/// two, from 1/16 to 64.
// clang-format off
inline constexpr std::array<SpeedRung, 11> kSpeedLadder = {{
    {1.0 / 16, "1/16x"}, {1.0 / 8, "1/8x"}, {1.0 / 4, "1/4x"}, {1.0 / 2, "1/2x"},
    {1,        "1x"},    {2,        "2x"},   {4,        "4x"},   {8,        "8x"},
    {16,       "16x"},   {32,       "32x"},  {64,       "64x"},
}};
// clang-format on

/// How fast a replay goes: a rung of kSpeedLadder, the recorded pace at first. faster()
/// then slower() comes back to the same rung, but at the fastest, and slower() then
/// faster() but at the slowest.
class Speed {
  public:
    /// The rung of the recorded pace.
    static constexpr std::size_t kRecordedPace = 4;

    /// One rung up; the fastest stays.
    void faster();
    /// One rung down; the slowest stays.
    void slower();
    /// From 0, the slowest, to kSpeedLadder.size() - 1.
    std::size_t rung() const { return rung_; }
    /// Recorded milliseconds that pass in one real millisecond.
    double factor() const { return kSpeedLadder[rung_].factor; }
    std::string_view text() const { return kSpeedLadder[rung_].text; }
    bool operator==(const Speed&) const = default;

  private:
    std::size_t rung_ = kRecordedPace;
};

/// Where a replay stands, as its state row shows it.
struct PaceState {
    std::size_t position = 0;  ///< keys handed to the game so far
    std::size_t keys = 0;      ///< keys in all
    Speed speed;
    bool paused = false;
    bool operator==(const PaceState&) const = default;
};

/// What is told of a replay's pace as it changes, and may ask to be given a moment.
class PaceWatcher {
  public:
    virtual ~PaceWatcher() = default;
    /// The state at the start, after each key handed to the game (byPlayer false) and after
    /// each control key the player typed (true), whether it changed anything or not.
    virtual void paced(const PaceState& state, bool byPlayer) = 0;
    /// Does what has fallen due by now; the milliseconds until it next needs to be asked
    /// (-1: never), at which the replay's wait for keys ends early.
    virtual int due() = 0;
};

/// The player's keys during a replay, read with a time limit.
class ControlKeys {
  public:
    virtual ~ControlKeys() = default;
    /// A key typed within milliseconds (-1: no limit); nothing when the time passes, input
    /// has ended or an ending signal came.
    virtual std::optional<Key> keyWithin(int milliseconds) = 0;
    /// Lets milliseconds pass without reading keys (once input has ended); an ending signal
    /// ends it early.
    virtual void pause(int milliseconds) = 0;
    virtual bool inputEnded() const = 0;
    /// An ending signal came: the replay is to stop.
    virtual bool stopRequested() const = 0;
};

/// The keys of a recording, handed to the game at the recorded pace, while the player's keys
/// steer it: space pauses and resumes, '+' and '-' double and halve the speed, '.' hands over
/// one key while paused, 'q' ends the replay. Once the player's input has ended it plays on
/// to the end at the pace it had. The keys run out after the last one, at 'q' and at an
/// ending signal. A watcher, if given, is told of every change and asked before each wait.
class PacedKeys : public KeySource {
  public:
    /// Milliseconds on a steady clock.
    using Clock = std::function<std::int64_t()>;

    static constexpr char kPauseKey = ' ';
    static constexpr char kFasterKey = '+';
    static constexpr char kSlowerKey = '-';
    static constexpr char kStepKey = '.';
    static constexpr char kQuitKey = 'q';

    /// times: when each key is due, in recorded milliseconds from the start (see cutTimes).
    PacedKeys(std::vector<Key> keys, std::vector<std::uint32_t> times, ControlKeys& controls,
              Clock clock, PaceWatcher* watcher = nullptr);

    std::optional<Key> nextKey(std::string_view validKeys) override;

    /// The player ended the replay with the quit key.
    bool quit() const { return quit_; }
    bool paused() const { return paused_; }
    const Speed& speed() const { return speed_; }
    /// How many keys were handed over.
    std::size_t position() const { return next_; }
    PaceState state() const { return PaceState{next_, keys_.size(), speed_, paused_}; }

  private:
    /// Adds the recorded time that passed since the last look, at the speed that held.
    void advance();
    /// Acts on a key the player typed; false when it is no control key.
    bool obey(const Key& key);
    /// How long to wait for the player's keys: the milliseconds until the next key is due,
    /// or until the watcher asks to be asked again (-1: no limit).
    int waitTime();
    /// The recorded milliseconds from the key before the next one (or the start) to it.
    std::uint32_t gap() const;

    std::vector<Key> keys_;
    std::vector<std::uint32_t> times_;
    ControlKeys& controls_;
    Clock clock_;
    PaceWatcher* watcher_;
    std::size_t next_ = 0;
    double played_ = 0;  // recorded milliseconds played since the last key handed over
    std::int64_t lookedAt_;
    Speed speed_;
    bool paused_ = false;
    bool stepping_ = false;
    bool quit_ = false;
    bool stopped_ = false;
};

}  // namespace quorb
