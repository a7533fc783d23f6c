#pragma once

#include <cstdint>
#include <string_view>

#include "state/patience.h"

namespace quorb {

struct Game;

/// The face of a prayer mood (see prayerMood): ":(", ":|" or ":)".
std::string_view moodFace(Mood mood);

/// Repaints status rows 1 to 3 (the god with the face of its mood, the Devotee, a rule) and
/// leaves the cursor where it was. Long rows run on and are painted over by the next row.
void drawStatus(Game& game);

}  // namespace quorb
