#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorb {

struct Game;

/// Prints the Devotee's plea for kind ("help", "sacrifice" or "blessing"), wrapped at 70,
/// then has the god answer the request. The plea's row is drawn even when nothing is shown.
void makeRequest(Game& game, std::string_view kind, std::int16_t argument);

/// Draws a plea of kind and puts the god's name in place of its first "&". Any other kind
/// makes no draw and gives an empty text.
std::string requestPlea(Game& game, std::string_view kind);

}  // namespace quorb
