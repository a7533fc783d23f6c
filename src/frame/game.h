#pragma once

#include <array>
#include <cstdint>

#include "frame/random.h"
#include "frame/records.h"

namespace quorb {

class Console;

/// Turns remembered per dungeon level, indexed 0..65; entry 0 is never used.
using LevelTurns = std::array<std::int16_t, 66>;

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
    Console& console;
};

}  // namespace quorb
