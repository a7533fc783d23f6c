#pragma once

#include <cstdint>
#include <vector>

#include "sim/tally/game_result.h"

namespace quorb {

/// Takes the games of a run chunk by chunk as the threads finish them, in any order and from
/// any thread.
class ChunkSink {
  public:
    virtual ~ChunkSink() = default;
    /// Games firstGame, firstGame + 1, ...; each game's results one per policy, in the run's
    /// order. Returns false to stop the run.
    virtual bool take(std::uint64_t firstGame, const std::vector<GameResult>& results) = 0;
};

}  // namespace quorb
