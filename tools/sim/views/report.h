#pragma once

#include <string>

#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"

namespace quorb {

/// The report of a run, byte for byte the same for the same description and tallies: one
/// policy's full report, or a column per policy; then the --by tables.
std::string formatReport(const RunDescription& run, const RunTallies& tallies);

/// The timing line, the one part of the output that depends on the machine.
std::string formatTiming(const RunTallies& tallies, double seconds);

}  // namespace quorb
