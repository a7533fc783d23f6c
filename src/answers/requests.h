#pragma once

#include <cstdint>
#include <string_view>

namespace quorb {

struct Game;

/// Has the player answer a request and carries the answer out. The kind is compared
/// exactly: "help", "sacrifice" or "blessing"; any other kind is dropped without a word.
void answerRequest(Game& game, std::string_view kind, std::int16_t argument);

}  // namespace quorb
