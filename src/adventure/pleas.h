#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "answers/requests.h"

namespace quorb {

struct Game;

/// Prints the Devotee's plea for kind, wrapped at 70, then has the god answer the request.
void makeRequest(Game& game, RequestKind kind, std::int16_t argument);

/// A plea as it is drawn: the words before the god's name, the name, and the words after
/// it. A plea that names no god is all before. The name is the Deity's own, not a copy.
struct Plea {
    std::string_view before;
    std::string_view name;
    std::string_view after;
    /// The three joined: the plea as the Devotee says it.
    std::string text() const;
};

/// Draws a plea of kind with the god's name in place of its first "&".
Plea requestPlea(Game& game, RequestKind kind);

}  // namespace quorb
