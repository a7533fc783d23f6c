/*
 * Counts finished games into totals per policy, per --by cell and per pair of policies, and adds
 * such totals together. RunTallies::add hands one seed's games to the policy tallies and the
 * pairs; a PolicyTally then passes each game on to the cells it belongs to. The lists kCellFields
 * and kPolicyFields drive adding, merging and the fit check alike, so a figure listed there is
 * covered by all three. Merging policies or runs first checks that both have the same shape and
 * throws before changing anything; whether the sums stay within their types is a separate
 * question, answered by fitsWith.
 */
#include "sim/tally/run_tallies.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace quorb {

namespace {
constexpr int kCellExactBits = 10;

// Folded over a field list at compile time. The first test is an equivalence, so endings and
// EndingCounts need each other; a difference kept in a ValueHistogram fails the third, which
// matters because record would add the plain value there.
template <typename Fields>
constexpr bool heldWhereTheyCanBeTaken(const Fields& fields) {
    bool good = true;
    forEachField(fields, [&](const auto& field) {
        using Holder = typename std::remove_cvref_t<decltype(field)>::Holder;
        const FigureKind kind = field.figure.kind;
        good = good && (kind == FigureKind::endings) == std::is_same_v<Holder, EndingCounts> &&
               (kind == FigureKind::endings || field.figure.value != nullptr) &&
               (kind != FigureKind::difference || std::is_same_v<Holder, Moments>);
    });
    return good;
}
static_assert(heldWhereTheyCanBeTaken(kCellFields) && heldWhereTheyCanBeTaken(kPolicyFields),
              "endings go in EndingCounts, differences in Moments, and every other figure "
              "takes a value of the game");

template <typename Holder>
void record(Holder& holder, const Figure& figure, const GameResult& result,
            const GameResult& first) {
    if constexpr (std::is_same_v<Holder, EndingCounts>) {
        holder.add(result.ending);
    } else if constexpr (std::is_same_v<Holder, Moments>) {
        // Widened first, so the subtraction is done in 64 bits and may go below zero: a tithe of
        // 100 against a first of 110 adds -10.
        const std::int64_t value = result.*figure.value;
        holder.add(figure.kind == FigureKind::difference ? value - first.*figure.value : value);
    } else {
        holder.add(result.*figure.value);
    }
}

template <typename Tally, typename Fields>
void addGame(Tally& tally, const Fields& fields, const GameResult& result,
             const GameResult& first) {
    forEachField(fields, [&](const auto& field) {
        record(tally.*field.member, field.figure, result, first);
    });
}

// A merge of tallies of other shapes would read past the end of a vector: a fault of the
// program's, which the callers rule out (ShardMerger merges runs of the same options alone),
// and which stops it in a release build too.
void requireMergeable(bool mergeable) {
    if (!mergeable) {
        throw std::logic_error("tallies of different policies, cells or pairs merged");
    }
}
}  // namespace

CellTally::CellTally() : scores(kCellExactBits), tithes(kCellExactBits) {}

void CellTally::add(const GameResult& result) { addGame(*this, kCellFields, result, result); }

void CellTally::merge(const CellTally& other) { mergeFields(*this, kCellFields, other); }

bool CellTally::fitsWith(const CellTally& other) const {
    return fieldsFit(*this, kCellFields, other);
}

// Profession or alignment alone still makes the whole grid of both. A vector left empty means that
// kind is not kept, which add and mergesWith rely on.
PolicyTally::PolicyTally(const RunShape& shape) {
    if (shape.godCells()) {
        cells.resize(std::size_t{kRoles} * kAlignments);
    }
    if (shape.by.devotee) {
        devoteeCells.resize(std::size_t{kRoles} * kGenders);
    }
}

void PolicyTally::add(const GameResult& result, const GameResult& first) {
    addGame(*this, kPolicyFields, result, first);
    best.add(result.tithe, result.seed);
    // Rows outside the tables, such as 0, get no cell, since cellOf(0, 1) would wrap to a huge
    // index. Such a game still counts in the policy's own figures, so the cells can hold fewer
    // games than games() says.
    const bool known = result.role >= 1 && result.role <= kRoles && result.alignment >= 1 &&
                       result.alignment <= kAlignments;
    if (!cells.empty() && known) {
        cells[cellOf(result.role, result.alignment)].add(result);
    }
    const bool played = result.devoteeRole >= 1 && result.devoteeRole <= kRoles &&
                        result.devoteeGender >= 1 && result.devoteeGender <= kGenders;
    if (!devoteeCells.empty() && played) {
        devoteeCells[devoteeCellOf(result.devoteeRole, result.devoteeGender)].add(result);
    }
}

bool PolicyTally::mergesWith(const PolicyTally& other) const {
    // Sizes are enough to compare because each vector is made either empty or as its full grid. A
    // new kind in kCellKinds is covered here, in merge and in fitsWith, but the constructor and
    // add name their vectors themselves.
    return std::all_of(kCellKinds.begin(), kCellKinds.end(), [&](const CellKind& kind) {
        return (this->*kind.cells).size() == (other.*kind.cells).size();
    });
}

void PolicyTally::merge(const PolicyTally& other) {
    requireMergeable(mergesWith(other));
    mergeFields(*this, kPolicyFields, other);
    best.merge(other.best);
    for (const CellKind& kind : kCellKinds) {
        std::vector<CellTally>& mine = this->*kind.cells;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            mine[i].merge((other.*kind.cells)[i]);
        }
    }
}

bool PolicyTally::fitsWith(const PolicyTally& other) const {
    requireMergeable(mergesWith(other));
    if (!fieldsFit(*this, kPolicyFields, other)) {
        return false;
    }
    for (const CellKind& kind : kCellKinds) {
        const std::vector<CellTally>& mine = this->*kind.cells;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (!mine[i].fitsWith((other.*kind.cells)[i])) {
                return false;
            }
        }
    }
    return true;
}

RunTallies::RunTallies(std::size_t policyCount, const RunShape& shape) : allPairs(shape.allPairs) {
    // At least one policy, as games() reads policies.front().
    const std::size_t count = std::max<std::size_t>(1, policyCount);
    for (std::size_t i = 0; i < count; ++i) {
        policies.emplace_back(shape);
    }
    // Three policies give (0, 1) and (0, 2); allPairs adds (1, 2). A single policy gives none.
    for (std::size_t first = 0; first < (allPairs ? count : 1); ++first) {
        for (std::size_t second = first + 1; second < count; ++second) {
            pairs.push_back({first, second, {}});
        }
    }
}

void RunTallies::add(std::span<const GameResult> seedResults) {
    for (std::size_t i = 0; i < policies.size() && i < seedResults.size(); ++i) {
        policies[i].add(seedResults[i], seedResults.front());
    }
    for (PolicyPair& pair : pairs) {
        // first < second, so this one test covers both places when fewer games than policies are
        // given.
        if (pair.second < seedResults.size()) {
            pair.tally.add(seedResults[pair.first], seedResults[pair.second]);
        }
    }
}

// Pairs unknown on either side are not merged: the merge's are unknown too.
bool RunTallies::mergesWith(const RunTallies& other) const {
    const auto samePolicies = [](const PolicyPair& a, const PolicyPair& b) {
        return a.first == b.first && a.second == b.second;
    };
    // std::equal with both ends also compares lengths. It is the pairs that are compared, not
    // allPairs: with two policies either setting gives (0, 1) alone.
    const bool samePairs = !pairsKnown || !other.pairsKnown ||
                           std::equal(pairs.begin(), pairs.end(), other.pairs.begin(),
                                      other.pairs.end(), samePolicies);
    return samePairs &&
           std::equal(policies.begin(), policies.end(), other.policies.begin(),
                      other.policies.end(),
                      [](const PolicyTally& a, const PolicyTally& b) { return a.mergesWith(b); });
}

bool RunTallies::fitsWith(const RunTallies& other) const {
    requireMergeable(mergesWith(other));
    for (std::size_t i = 0; i < policies.size(); ++i) {
        if (!policies[i].fitsWith(other.policies[i])) {
            return false;
        }
    }
    // merge drops the pairs when either side's are unknown, so their sums do not matter then.
    for (std::size_t i = 0; pairsKnown && other.pairsKnown && i < pairs.size(); ++i) {
        if (!pairs[i].tally.fitsWith(other.pairs[i].tally)) {
            return false;
        }
    }
    return true;
}

void RunTallies::merge(const RunTallies& other) {
    requireMergeable(mergesWith(other));
    for (std::size_t i = 0; i < policies.size(); ++i) {
        policies[i].merge(other.policies[i]);
    }
    // Must come before the loop: other has no pairs here, and clearing pairsKnown keeps the loop
    // from indexing them.
    if (!other.pairsKnown) {
        forgetPairs();
    }
    for (std::size_t i = 0; pairsKnown && i < pairs.size(); ++i) {
        pairs[i].tally.merge(other.pairs[i].tally);
    }
}

void RunTallies::forgetPairs() {
    pairs.clear();
    pairsKnown = false;
}

}  // namespace quorb
