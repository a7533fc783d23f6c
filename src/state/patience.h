#pragma once

#include <cstdint>

namespace quorb {

struct Devotee;
struct Game;

// The god's patience is Devotee.prayerTimeout: how many turns until a request no longer comes
// too soon. 0 is fully patient. Every rule over it lives here.

/// The god's patience judged against a limit of 200 for kind 1, else 100: -1 when the
/// prayer timeout is above the limit, 1 at half the limit or below, 0 between.
int prayerMood(const Game& game, std::int16_t kind);

/// A fresh prayer timeout after a granted prayer or boon: a skewed draw of scale 350, or 450
/// while the Devotee carries the Amulet.
void resetPrayerTimeout(Game& game);

/// A turn passes: the prayer timeout goes down by one, never below 0.
void countDownPrayerTimeout(Devotee& devotee);

/// An offering of worth 0 or more shortens the wait: the timeout less the worth times 12.5,
/// or for a Chaotic Devotee times a hair over 500/24 (each held in single precision), rounded
/// down and never below 0.
void shortenPrayerTimeout(Devotee& devotee, std::int16_t worth);

}  // namespace quorb
