#pragma once

#include <string>

#include "options.h"
#include "statistics.h"

namespace quorb {

/// The report of a run, byte for byte the same for the same options and statistics.
std::string formatReport(const SimOptions& options, const RunStatistics& statistics);

/// The timing line, the one part of the output that depends on the machine.
std::string formatTiming(const RunStatistics& statistics, double seconds);

}  // namespace quorb
