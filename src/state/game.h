#pragma once

#include <array>
#include <cstdint>

#include "state/random.h"
#include "state/records.h"

namespace quorb {

class Console;

/// The dungeon's deepest level, where the Amulet is offered.
inline constexpr std::int16_t kDeepestLevel = 65;

/// Turns remembered per dungeon level, indexed 0..kDeepestLevel; entry 0 is never used.
using LevelTurns = std::array<std::int16_t, kDeepestLevel + 1>;

/// Where a game stands, for whatever watches it play (a policy at the keys, a recorder).
enum class Stage : std::uint8_t {
    selection,     ///< the command line, the title screen and the menus
    introduction,  ///< the Devotee is created and introduced
    quest,         ///< the turns
    reckoning,     ///< the quest is over: how it ended, the score and the tithe
};

/// The state of one run, passed by reference to every routine that needs it.
struct Game {
    explicit Game(Console& gameConsole) : console(gameConsole) {}

    /// Hit points regained per turn are the whole part of this.
    static constexpr float hitPointRegen = 6.25F;

    Deity deity;
    Devotee devotee;
    LevelTurns levelTurns{};
    Selection selection;
    Random random;
    Stage stage = Stage::selection;
    Console& console;
};

// The draws of the game's own generator; see state/random.h for what each promises.

inline void seedGenerator(Game& game, std::uint32_t seed) { seedGenerator(game.random, seed); }
inline float randomFraction(Game& game) { return randomFraction(game.random); }
inline std::int16_t randomInt(Game& game, std::int16_t lo, std::int16_t hi) {
    return randomInt(game.random, lo, hi);
}
inline std::int16_t randomSkewed(Game& game, std::int16_t scale) {
    return randomSkewed(game.random, scale);
}

}  // namespace quorb
