#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/stats/ending_pairs.h"
#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"
#include "sim/views/figure_view.h"
#include "state/ending.h"

namespace quorb {

/// Fewer seeds than this, and the normal approximation behind the paired intervals and p
/// values may mislead: tithes are that heavy-tailed.
inline constexpr std::uint64_t kFewSeeds = 1000;

/// The mean of paired differences, one per seed: its 95% normal interval (mean +- half width,
/// not numbers below 2 seeds) and the p value that it is 0 (see pairedMeanP).
struct DifferenceView {
    double mean = 0;
    double halfWidth95 = 0;
    double low = 0;
    double high = 0;
    double p = 0;
};

/// How often one ending came under both policies, one or neither, with McNemar's exact p.
struct EndingPairView {
    Ending ending = Ending::offered;
    EndingPairs seeds;
    double p = 0;
};

/// Two policies on the same seeds, the second ("policy") against the first ("against").
struct PairView {
    std::size_t first = 0;  ///< the places of the two in the run's order
    std::size_t second = 0;
    std::string policy;
    std::string against;
    std::uint64_t seeds = 0;
    ShareView better;  ///< seeds where the policy's tithe is above, the same as, or below
    ShareView same;
    ShareView worse;
    DifferenceView score;
    DifferenceView tithe;
    double titheHolmP = 0;    ///< Holm's adjustment over all the run's pairs; NaN for no test
    bool titheHolds = false;  ///< whether the adjusted p is at most kTestLevel
    std::array<EndingPairView, kEndings.size()> endings;  ///< in the order of kEndings
};

/// The paired comparisons of a run of several policies.
struct PairsView {
    bool shown = false;  ///< whether there are several policies to compare
    bool known = true;   ///< false for tallies of a file that did not keep them
    bool all = false;    ///< every pair, not only each policy against the first
    std::uint64_t seeds = 0;
    bool fewSeeds = false;        ///< fewer than kFewSeeds
    std::vector<PairView> pairs;  ///< in the order of the tallies' pairs
    std::size_t holding = 0;      ///< pairs whose tithe difference holds after Holm
};

PairsView pairsView(const RunDescription& run, const RunTallies& tallies);

}  // namespace quorb
