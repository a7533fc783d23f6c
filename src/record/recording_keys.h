#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "console/keys.h"
#include "record/recording.h"

namespace quorb {

struct Game;

/// A check of where the game stands at a key wait: its generator, turn, score, hit points,
/// level and the keys the prompt accepts. Equal games give equal checks.
std::uint32_t stepCheck(const Game& game, std::string_view validKeys);

/// Passes on the keys of another source, and hands each one, with its time and the game's
/// check, to a sink as it is read.
class RecordingKeys : public KeySource {
  public:
    /// Milliseconds since the game started.
    using Clock = std::function<std::uint32_t()>;
    using Sink = std::function<void(const RecordedKey&)>;

    RecordingKeys(KeySource& inner, Clock clock, Sink sink);
    /// The game whose state each key's check reads; set before the first key.
    void watch(const Game& game) { game_ = &game; }

    std::optional<Key> nextKey(std::string_view validKeys) override;

    /// True once the inner source has run out (the end of input, a signal).
    bool inputEnded() const { return inputEnded_; }
    std::size_t keysRead() const { return keysRead_; }

  private:
    KeySource& inner_;
    Clock clock_;
    Sink sink_;
    const Game* game_ = nullptr;
    bool inputEnded_ = false;
    std::size_t keysRead_ = 0;
};

/// The outcome of a game that is over: the reckoning's ending when it was reached (returned
/// normally), otherwise "left" after the quit key or "interrupted" when input ran out.
Outcome outcomeOf(const Game& game, bool reachedReckoning, bool inputEnded);

}  // namespace quorb
