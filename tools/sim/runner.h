#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "headless.h"
#include "statistics.h"

namespace quorb {

/// Plays games seeded start, start + 1, ... (modulo 2^32) on the given threads (at least
/// one) and gathers them. The totals do not depend on the number of threads. While it runs,
/// done counts the games finished so far.
RunStatistics runGames(const GameSettings& settings, std::uint64_t games, std::uint32_t start,
                       unsigned threads, std::atomic<std::uint64_t>& done);

}  // namespace quorb
