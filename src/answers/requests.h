#pragma once

#include <cstdint>

namespace quorb {

struct Game;

/// What the Devotee asks of the god.
enum class RequestKind : std::uint8_t {
    help,       ///< a prayer for help; the argument is the trouble level, 1 the gravest
    sacrifice,  ///< an offering; the argument is its worth
    blessing,   ///< a plea for a sign of favour; the argument is not used
};

/// Has the player answer a request and carries the answer out.
void answerRequest(Game& game, RequestKind kind, std::int16_t argument);

}  // namespace quorb
