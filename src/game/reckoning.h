#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quorb {

struct Devotee;
struct Game;

/// How a quest ended. Tallies and files that count endings keep this order.
enum class Ending : std::uint8_t { offered, died, quit };

/// Every ending, in order.
inline constexpr std::array<Ending, 3> kEndings = {Ending::offered, Ending::died, Ending::quit};

/// The ending the records say, in the order of precedence the reckoning decides it: an
/// offered Amulet, then quitting, then death.
Ending endingOf(const Devotee& devotee);

/// One lower-case word for the ending, for files and tables: "offered", "died" or "quit".
std::string_view endingName(Ending ending);

/// The score kept at death: the score times 0.9 held in single precision, rounded down.
std::int32_t scoreAtDeath(std::int32_t score);

/// The god's tithe of a score: a tenth held in single precision, rounded down; none when
/// the chosen one quit.
std::int32_t titheOf(std::int32_t score, Ending ending);

/// The deepest dungeon level the Devotee reached, from the turns each level remembers.
std::int16_t deepestLevel(const Game& game);

/// The end of a game: how the quest ended (the score cut at death), the status rows, a
/// pause, then the score and the god's tithe.
void showReckoning(Game& game);

}  // namespace quorb
