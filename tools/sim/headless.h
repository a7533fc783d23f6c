#pragma once

#include <cstdint>
#include <optional>

#include "policy.h"
#include "selection/command_line.h"
#include "state/random.h"
#include "statistics.h"

namespace quorb {

/// What every game of a run shares.
struct GameSettings {
    char role = '\0';       ///< a role letter for "-p", or '\0' to pick per game
    char alignment = '\0';  ///< an alignment letter for "-a", or '\0' to pick per game
    bool debug = false;     ///< "-D"
    AnswerPolicy policy = AnswerPolicy::patient;
};

/// The words of the game's command line that ask for these settings, as "-p k -D".
CommandWords commandWords(const GameSettings& settings);

/// Plays one whole game with no terminal, exactly as the real game plays it with
/// QUORB_SEED=seed and the policy's answers. A draw source, when given, supplies the
/// generator's words instead (it must replay Random::generatorFor(seed) to be the same game).
GameResult playHeadless(const GameSettings& settings, std::uint32_t seed,
                        DrawSource* draws = nullptr);

}  // namespace quorb
