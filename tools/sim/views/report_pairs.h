#pragma once

#include <string>

#include "sim/views/run_view.h"

namespace quorb {

/// The text report's paired comparisons, for several policies: for each pair, the seeds better,
/// the same and worse by tithe, the mean score and tithe differences with their intervals and
/// p values, and each ending's McNemar table; then Holm's adjustment when there are two
/// comparisons or more. Empty with one policy.
std::string formatPairs(const RunView& view);

}  // namespace quorb
