#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "selection/command_line.h"

namespace quorb {

struct Game;

/// The seed for a clock reading in seconds (with hundredths): rounded half to even, then the
/// remainder by 32766, so 0..32765.
std::uint32_t clockSeed(double seconds);

/// The seed of the local time now, which a game without QUORB_SEED starts from.
std::uint32_t clockSeedNow();

/// The seed a QUORB_SEED value asks for: a whole number 0..4294967295 in plain digits.
/// Nothing for anything else (empty, signs, blanks, letters, out of range).
std::optional<std::uint32_t> parseSeed(std::string_view text);

/// The Deity selection: the options, then the title screen and menus for what is missing,
/// then the Deity set-up.
void setUpGame(Game& game, const CommandWords& words);

/// One whole game, from the selection to the final reckoning. The quit key and the usage
/// text end it early by throwing QuitProgram.
void runGame(Game& game, const CommandWords& words);

}  // namespace quorb
