#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "console/keys.h"
#include "storage/recording.h"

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

    std::optional<Key> nextKey(std::string_view validKeys) override;
    /// Keeps the game, whose state each key's check reads, and passes it on.
    void watch(const Game& game) override;

    std::size_t keysRead() const { return keysRead_; }

  private:
    KeySource& inner_;
    Clock clock_;
    Sink sink_;
    const Game* game_ = nullptr;
    std::size_t keysRead_ = 0;
};

}  // namespace quorb
