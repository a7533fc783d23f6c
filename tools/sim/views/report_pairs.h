#pragma once

#include <string>
#include <vector>

#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"

namespace quorb {

/// part as a percentage of whole; 0 when whole is 0.
double sharePercent(std::uint64_t part, std::uint64_t whole);

/// Holm's adjustment of the mean tithe differences' p values over every pair the run keeps
/// (each policy against the first, or with --pairs every pair), in the order of its pairs.
std::vector<double> holmTitheP(const RunTallies& tallies);

/// Fewer seeds than this, and the normal approximation behind the paired intervals and p
/// values may mislead: tithes are that heavy-tailed.
inline constexpr std::uint64_t kFewSeeds = 1000;

/// The text report's paired comparisons, for several policies: for each pair, the seeds better,
/// the same and worse by tithe, the mean score and tithe differences with their intervals and
/// p values, and each ending's McNemar table; then Holm's adjustment when there are two
/// comparisons or more. Empty with one policy.
std::string formatPairs(const RunDescription& run, const RunTallies& tallies);

}  // namespace quorb
