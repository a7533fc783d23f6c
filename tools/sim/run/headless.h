#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "selection/command_line.h"
#include "sim/tally/game_result.h"
#include "sim/tally/game_settings.h"
#include "state/random.h"
#include "storage/recording.h"

namespace quorb {

/// The words of the game's command line that ask for these settings, as "-p k -D".
CommandWords commandWords(const GameSettings& settings);

/// Plays one whole game with no terminal, exactly as the real game plays it with
/// QUORB_SEED=seed and the policy's answers. A draw source, when given, supplies the
/// generator's words instead (it must replay Random::generatorFor(seed) to be the same game).
GameResult playHeadless(const GameSettings& settings, std::uint32_t seed,
                        DrawSource* draws = nullptr);

/// A game played headless with every key it read.
struct RecordedGame {
    GameResult result;
    std::vector<RecordedKey> keys;  ///< one a second: key i (from 1) at i * 1000 ms
    Outcome outcome;                ///< as a recording of the game ends
};

/// playHeadless, with the keys the policy pressed and the checks a recording holds.
RecordedGame recordHeadless(const GameSettings& settings, std::uint32_t seed);

}  // namespace quorb
