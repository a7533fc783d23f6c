/*
 * Turns a run's paired tallies into figures ready to show. Each pair is first worked out on its
 * own, with score, tithe and ending differences taken as the second policy less the first. A
 * second pass over the finished pairs then fills in Holm's adjusted p, which depends on the p
 * values of them all.
 */
#include "sim/views/pairs_view.h"

#include "sim/stats/comparisons.h"

namespace quorb {

namespace {
DifferenceView differenceOf(const CubicMoments& differences) {
    return {differences.moments().mean(), pairedMeanInterval95(differences),
            pairedMeanP(differences.moments())};
}

// With 200 seeds, 30 where only the second policy had the ending and 20 where only the first did,
// the difference is 100 * (30 - 20) / 200 = 5 percent.
EndingPairView endingOf(Ending ending, const EndingPairs& cells) {
    const double seeds = static_cast<double>(cells.count());
    // No seeds give 0 rather than a division by zero. The counts become doubles before the
    // subtraction, so a rarer ending under the second policy comes out negative.
    const double difference =
        seeds == 0
            ? 0.0
            : 100 * (static_cast<double>(cells.secondOnly) - static_cast<double>(cells.firstOnly)) /
                  seeds;
    const Interval fractions = rateDifferenceInterval95(cells);
    return {ending,
            cells,
            difference,
            {100 * fractions.low, 100 * fractions.high},
            mcnemarP(cells.secondOnly, cells.firstOnly)};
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
                  false,  // whether it is significant
                  {}};
    // The ending's own value is the index, so the values must run from 0 to below kEndings.size().
    for (const Ending ending : kEndings) {
        view.endings[static_cast<std::size_t>(ending)] = endingOf(ending, t.ending(ending));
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
    view.fewSeeds = view.seeds < kPairedNormalSeeds;
    // Filled in step with view.pairs, so that holm[i] below belongs to pairs[i].
    std::vector<double> p;
    for (const PolicyPair& pair : tallies.pairs) {
        view.pairs.push_back(pairOf(run, pair));
        p.push_back(view.pairs.back().tithe.p);
    }
    const std::vector<double> holm = holmAdjusted(p);
    for (std::size_t i = 0; i < view.pairs.size(); ++i) {
        view.pairs[i].titheHolmP = holm[i];
        // A NaN p compares false, so a pair without a test is never counted as significant.
        view.pairs[i].titheSignificant = holm[i] <= kTestLevel;
        view.significant += view.pairs[i].titheSignificant ? 1U : 0U;
    }
    const std::size_t count = view.pairs.size();
    const char* plural = count == 1 ? "" : "s";
    // The first policy's name is read only when not every pair is compared.
    view.titheFamily = "the mean tithe differences of the " + std::to_string(count) +
                       (view.all ? std::string(" pair") + plural
                                 : std::string(" comparison") + plural + " against " +
                                       std::string(policyName(run.policies.front())));
    return view;
}

}  // namespace quorb
