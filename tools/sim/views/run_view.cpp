/*
 * Gathers a run's description and tallies into the one view that reports read. viewOf walks the
 * policies in order; for each, policyOf converts the tally and builds its tables, and tableOf
 * turns rows into labels and tests whether their mean tithes differ. The run's totals build up in
 * the same loop.
 */
#include "sim/views/run_view.h"

#include "sim/views/by_rows.h"
#include "sim/views/row_labels.h"

namespace quorb {

namespace {
ByRowView rowOf(const ByRow& row) {
    ByRowView view{row.label, "", "", "", tallyView(row.tally)};
    // A gender marks a row of the chosen one, whose profession takes that gender's form; without
    // one, the role is the god's. Zero means the row isn't split by that field, and its word stays
    // empty.
    if (row.gender != 0) {
        view.profession = devoteeProfession(row.role, row.gender);
        view.gender = genderLabel(row.gender);
    } else if (row.role != 0) {
        view.profession = professionLabel(row.role);
    }
    if (row.alignment != 0) {
        view.alignment = alignmentLabel(row.alignment);
    }
    return view;
}

// The rows, and the test that says whether their mean tithes are all alike (never which row
// is best): of the merged histograms alone, so shards and threads give the one run's.
ByTableView tableOf(std::string_view heading, std::string_view member,
                    const std::vector<ByRow>& rows) {
    ByTableView table{heading, member, {}, {}, {}, false};
    std::vector<const ValueHistogram*> tithes;
    std::vector<Moments> moments;
    for (const ByRow& row : rows) {
        table.rows.push_back(rowOf(row));
        // Only pointers are kept, so the rows must outlive the test below; they do, as the
        // caller's vector lasts for the whole call.
        tithes.push_back(&row.tally.tithes);
        moments.push_back(row.tally.tithes.moments());
    }
    table.test = meanPermutationTest(tithes);
    table.welch = welchHeterogeneity(moments);
    // The permutation test alone decides this; Welch's figure is carried along without a say. A
    // NaN p compares false, so the rows then count as not differing.
    table.rowsDiffer = table.test.p < kTestLevel;
    return table;
}

PolicyView policyOf(const RunDescription& run, const PolicyTally& tally, AnswerPolicy policy) {
    PolicyView view{std::string(policyName(policy)), tallyView(tally), {}, {}};
    for (std::size_t band = 0; band < view.deepestBands.size(); ++band) {
        // Bands start at level 1 and meet without overlap: were kLevelBand 5, band 0 would be 1 to
        // 5 and band 1 would be 6 to 10.
        const int first = static_cast<int>(band) * kLevelBand + 1;
        view.deepestBands[band] = tally.deepest.countBetween(first, first + kLevelBand - 1);
    }
    if (run.shape.godCells()) {
        view.tables.push_back(tableOf(run.by().heading, "by", byRows(run, tally)));
    }
    if (run.shape.by.devotee) {
        view.tables.push_back(
            tableOf("the chosen one's profession and gender", "by_devotee", devoteeRows(tally)));
    }
    return view;
}
}  // namespace

RunView viewOf(const RunDescription& run, const RunTallies& tallies) {
    RunView view{run, tallies.games(), {}, pairsView(run, tallies), {}, 0, 0};
    for (std::size_t i = 0; i < tallies.policies.size(); ++i) {
        const PolicyTally& tally = tallies.policies[i];
        // Tallies and descriptions are matched by index alone, so run.policies must list the same
        // policies in the same order.
        view.policies.push_back(policyOf(run, tally, run.policies[i]));
        // This reads the name from the view just pushed, so it has to follow that push.
        view.plot.push_back(plotSeries(view.policies.back().name, tally.tithes, tally.deepest));
        // Games are summed over the policies: two policies of 1000 games each give 2000.
        view.gamesPlayed += tally.games();
        view.turnsPlayed += static_cast<long double>(tally.turns.moments().sum());
    }
    return view;
}

}  // namespace quorb
