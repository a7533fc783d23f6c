#pragma once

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

/// How fast a replay goes: the recorded pace times a power of two, from 1/16 to 64.
class Speed {
  public:
    static constexpr int kSlowest = -4;
    static constexpr int kFastest = 6;

    /// Twice as fast, short of kFastest.
    void faster();
    /// Half as fast, short of kSlowest.
    void slower();
    /// The power of two: 0 at the recorded pace.
    int exponent() const { return exponent_; }
    /// Recorded milliseconds that pass in one real millisecond.
    double factor() const;

  private:
    int exponent_ = 0;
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
/// ending signal.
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
              Clock clock);

    std::optional<Key> nextKey(std::string_view validKeys) override;

    /// The player ended the replay with the quit key.
    bool quit() const { return quit_; }
    bool paused() const { return paused_; }
    const Speed& speed() const { return speed_; }
    /// How many keys were handed over.
    std::size_t position() const { return next_; }

  private:
    /// Adds the recorded time that passed since the last look, at the speed that held.
    void advance();
    void obey(const Key& key);
    /// The recorded milliseconds from the key before the next one (or the start) to it.
    std::uint32_t gap() const;

    std::vector<Key> keys_;
    std::vector<std::uint32_t> times_;
    ControlKeys& controls_;
    Clock clock_;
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
