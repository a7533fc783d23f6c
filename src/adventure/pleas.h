#pragma once

#include <cstdint>
#include <string>

#include "answers/requests.h"

namespace quorb {

struct Game;

/// Prints the Devotee's plea for kind, wrapped at 70, then has the god answer the request.
void makeRequest(Game& game, RequestKind kind, std::int16_t argument);

/// Draws a plea of kind and puts the god's name in place of its first "&".
std::string requestPlea(Game& game, RequestKind kind);

}  // namespace quorb
