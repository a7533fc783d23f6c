/*
 * Turns a run's totals of games and turns into per-second rates on one printed line.
 */
#include "sim/views/timing.h"

#include <algorithm>

#include "sim/tally/text_format.h"

namespace quorb {

std::string formatTiming(const RunView& view, double seconds) {
    // Zero seconds divides by 1e-9 instead, yet still prints as 0.00.
    const double elapsed = std::max(seconds, 1e-9);
    return format("\nTiming: %.2f s, %.0f games per second, %.0f turns per second\n", seconds,
                  static_cast<double>(view.gamesPlayed) / elapsed,
                  static_cast<double>(view.turnsPlayed) / elapsed);
}

}  // namespace quorb
