#pragma once

#include <string>

#include "sim/views/run_view.h"

namespace quorb {

/// The timing line after a played run's report, the one part of the output that depends on
/// the machine: the seconds, and the games and turns of every policy played per second.
std::string formatTiming(const RunView& view, double seconds);

}  // namespace quorb
