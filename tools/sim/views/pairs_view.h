#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/stats/ending_pairs.h"
#include "sim/stats/proportion_interval.h"
#include "sim/tally/run_description.h"
#include "sim/tally/run_tallies.h"
#include "sim/views/figure_view.h"
#include "state/ending.h"

namespace quorb {

/// The mean of paired differences, one per seed: its skew-corrected 95% interval where it
/// holds (pairedMeanInterval95) and the p value that it is 0 (see pairedMeanP).
struct DifferenceView {
    double mean = 0;
    std::optional<Interval> interval95;  ///< none below kPairedIntervalSeeds
    double p = 0;
};

/// How often one ending came under both policies, one or neither; the policy's rate of it
/// less the other's, in percent with its 95% interval; and McNemar's exact p.
struct EndingPairView {
    Ending ending = Ending::offered;
    EndingPairs seeds;
    double difference = 0;
    Interval interval95;  ///< in percent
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
    double titheHolmP = 0;          ///< Holm's adjustment over all the run's pairs; NaN for no test
    bool titheSignificant = false;  ///< whether the adjusted p is at most kTestLevel
    std::array<EndingPairView, kEndings.size()> endings;  ///< in the order of kEndings
};

/// The paired comparisons of a run of several policies.
struct PairsView {
    bool shown = false;  ///< whether there are several policies to compare
    bool known = true;   ///< false for tallies of a file that did not keep them
    bool all = false;    ///< every pair, not only each policy against the first
    std::uint64_t seeds = 0;
    bool fewSeeds = false;        ///< fewer than kPairedNormalSeeds: p values from Student's t
    std::vector<PairView> pairs;  ///< in the order of the tallies' pairs
    std::size_t significant = 0;  ///< pairs whose tithe difference is, after Holm's adjustment
    /// What Holm's adjustment of the tithe differences' p values is over, in words.
    std::string titheFamily;
};

PairsView pairsView(const RunDescription& run, const RunTallies& tallies);

}  // namespace quorb
