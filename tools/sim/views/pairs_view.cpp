#include "sim/views/pairs_view.h"

#include "sim/stats/comparisons.h"

namespace quorb {

namespace {
DifferenceView differenceOf(const Moments& differences) {
    const double mean = differences.mean();
    const double half = differences.halfWidth95();
    return {mean, half, mean - half, mean + half, pairedMeanP(differences)};
}

// Holm's adjustment, which needs every pair, is left to the caller.
PairView pairOf(const RunDescription& run, const PolicyPair& pair) {
    const PairTally& t = pair.tally;
    PairView view{pair.first,
                  pair.second,
                  std::string(policyName(run.policies[pair.second])),
                  std::string(policyName(run.policies[pair.first])),
                  t.seeds(),
                  shareOf(t.better(), t.seeds()),
                  shareOf(t.same(), t.seeds()),
                  shareOf(t.worse(), t.seeds()),
                  differenceOf(t.scoreDifference()),
                  differenceOf(t.titheDifference()),
                  0,      // Holm's p
                  false,  // whether it holds
                  {}};
    for (const Ending ending : kEndings) {
        const EndingPairs& cells = t.ending(ending);
        view.endings[static_cast<std::size_t>(ending)] = {
            ending, cells, mcnemarP(cells.secondOnly, cells.firstOnly)};
    }
    return view;
}
}  // namespace

PairsView pairsView(const RunDescription& run, const RunTallies& tallies) {
    PairsView view;
    view.shown = tallies.policies.size() >= 2;
    view.known = tallies.pairsKnown;
    view.all = tallies.allPairs;
    view.seeds = tallies.games();
    view.fewSeeds = view.seeds < kFewSeeds;
    std::vector<double> p;
    for (const PolicyPair& pair : tallies.pairs) {
        view.pairs.push_back(pairOf(run, pair));
        p.push_back(view.pairs.back().tithe.p);
    }
    const std::vector<double> holm = holmAdjusted(p);
    for (std::size_t i = 0; i < view.pairs.size(); ++i) {
        view.pairs[i].titheHolmP = holm[i];
        view.pairs[i].titheHolds = holm[i] <= kTestLevel;
        view.holding += view.pairs[i].titheHolds ? 1U : 0U;
    }
    return view;
}

}  // namespace quorb
