#pragma once

#include <cstdint>

namespace quorb {

struct Devotee;
struct Game;

// The god's patience is Devotee.prayerTimeout: how many turns until a request no longer comes
// too soon. 0 is fully patient. Every rule over it lives here.

/// The god's mood over a request, which sets its reaction, its offer order and the status face.
enum class Mood : std::int8_t {
    angry = -1,     ///< mood -1, ":(": the timeout is above the limit; asked far too soon
    impatient = 0,  ///< mood 0, ":|": above half the limit; asked a little too soon
    content = 1,    ///< mood 1, ":)": at half the limit or below
};

/// The kind a plea for a sign of favour and the status rows are judged by: the limit 100.
constexpr std::int16_t kOrdinaryKind = 0;
/// The kind of a prayer in grave trouble: the limit 200.
constexpr std::int16_t kGraveTroubleKind = 1;

/// The god's patience judged against a limit of 200 for kGraveTroubleKind, else 100.
Mood prayerMood(const Game& game, std::int16_t kind);

/// A new Devotee's prayer timeout: 300, so the god is angry at the first requests.
void startPrayerTimeout(Devotee& devotee);

/// Whether the timeout is 0: a fine sacrifice may then earn a sign of favour.
bool isFullyPatient(const Devotee& devotee);

/// Whether a gift may be the larger one: the timeout is below 50.
bool isGenerous(const Devotee& devotee);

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
