#pragma once

#include <cstdint>
#include <string_view>

namespace quorb {

struct Game;

/// The god's patience judged against a limit of 200 for kind 1, else 100: -1 when the
/// prayer timeout is above the limit, 1 at half the limit or below, 0 between.
int prayerMood(const Game& game, std::int16_t kind);

/// The face of a prayer mood: ":(", ":|" or ":)".
std::string_view moodFace(int mood);

/// Repaints status rows 1 to 3 (the god, the Devotee, a rule) and leaves the cursor where it
/// was. Long rows run on and are painted over by the next row.
void drawStatus(Game& game);

}  // namespace quorb
