#pragma once

#include <string>

#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"
#include "sim/views/run_view.h"

namespace quorb {

/// The text report of a run, byte for byte the same for the same figures: one policy's full
/// report, or a column per policy and their paired comparisons; then the --by tables.
std::string formatReport(const RunView& view);

/// formatReport of the view of that description and tallies.
std::string formatReport(const RunDescription& run, const RunTallies& tallies);

}  // namespace quorb
