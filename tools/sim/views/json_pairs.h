#pragma once

#include <string>

#include "sim/views/run_view.h"

namespace quorb {

/// The JSON members of the paired comparisons, each after a comma: "all_pairs", and "pairs",
/// one object per pair (null when a merged file did not keep them). Empty with one policy.
std::string pairsJson(const RunView& view);

}  // namespace quorb
