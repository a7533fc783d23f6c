#pragma once

#include <string>

#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"

namespace quorb {

/// The JSON members of the paired comparisons, each after a comma: "all_pairs", and "pairs",
/// one object per pair (null when a merged file did not keep them). Empty with one policy.
std::string pairsJson(const RunDescription& run, const RunTallies& tallies);

}  // namespace quorb
