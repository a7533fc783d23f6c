#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "sim/tally/policies.h"
#include "state/random.h"

namespace quorb {

struct Game;

/// Answers prompts as a fixed policy would, through the same interface as a player. It reads
/// only what a player sees: the keys a prompt offers, in the order offered (a content god
/// offers help first), and whether the game has begun. The random policy draws from a
/// generator of its own, never the game's.
class PolicyKeys : public KeySource {
  public:
    PolicyKeys(AnswerPolicy policy, std::uint32_t seed);
    /// The game being played; while its god is being chosen, a yes/no question is the set-up
    /// question "Shall I pick ...", always answered yes.
    void watch(const Game& game) override { game_ = &game; }

    std::optional<Key> nextKey(std::string_view validKeys) override;

  private:
    Key pickAny(std::string_view validKeys);

    AnswerPolicy policy_;
    Random random_;
    const Game* game_ = nullptr;
};

}  // namespace quorb
