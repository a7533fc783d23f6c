#pragma once

#include <string>

#include "sim/run/options.h"

namespace quorb {

/// Plays a fixed set of games on one thread, times as many generator draws alone, then
/// times the same games on more threads; returns the figures as text.
std::string runBenchmark(const SimOptions& options);

}  // namespace quorb
