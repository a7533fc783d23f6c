#pragma once

#include <string>

#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"
#include "sim/views/run_view.h"

namespace quorb {

/// The report's figures as one JSON object, with every policy's exact histograms (each
/// filled bucket as [lowest, highest, count]) and the --by rows; ends in a line feed.
std::string formatJson(const RunView& view);

/// formatJson of the view of that description and tallies.
std::string formatJson(const RunDescription& run, const RunTallies& tallies);

}  // namespace quorb
