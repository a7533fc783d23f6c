#pragma once

#include "sim/tally/policies.h"

namespace quorb {

/// What every game of a run shares.
struct GameSettings {
    char role = '\0';       ///< a role letter for "-p", or '\0' to pick per game
    char alignment = '\0';  ///< an alignment letter for "-a", or '\0' to pick per game
    bool debug = false;     ///< "-D"
    AnswerPolicy policy = AnswerPolicy::patient;
};

}  // namespace quorb
