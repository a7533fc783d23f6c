#include "sim/tally/run_tallies.h"

#include <algorithm>
#include <type_traits>

namespace quorb {

namespace {
constexpr int kCellExactBits = 10;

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

}  // namespace

CellTally::CellTally() : scores(kCellExactBits), tithes(kCellExactBits) {}

void CellTally::add(const GameResult& result) { addGame(*this, kCellFields, result, result); }

void CellTally::merge(const CellTally& other) { mergeFields(*this, kCellFields, other); }

bool CellTally::fitsWith(const CellTally& other) const {
    return fieldsFit(*this, kCellFields, other);
}

PolicyTally::PolicyTally(bool withCells, bool withDevoteeCells) {
    if (withCells) {
        cells.resize(std::size_t{kRoles} * kAlignments);
    }
    if (withDevoteeCells) {
        devoteeCells.resize(std::size_t{kRoles} * kGenders);
    }
}

void PolicyTally::add(const GameResult& result, const GameResult& first) {
    addGame(*this, kPolicyFields, result, first);
    best.add(result.tithe, result.seed);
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

void PolicyTally::merge(const PolicyTally& other) {
    mergeFields(*this, kPolicyFields, other);
    best.merge(other.best);
    for (const CellKind& kind : kCellKinds) {
        std::vector<CellTally>& mine = this->*kind.cells;
        const std::vector<CellTally>& theirs = other.*kind.cells;
        for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
            mine[i].merge(theirs[i]);
        }
    }
}

bool PolicyTally::fitsWith(const PolicyTally& other) const {
    if (!fieldsFit(*this, kPolicyFields, other)) {
        return false;
    }
    for (const CellKind& kind : kCellKinds) {
        const std::vector<CellTally>& mine = this->*kind.cells;
        const std::vector<CellTally>& theirs = other.*kind.cells;
        for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
            if (!mine[i].fitsWith(theirs[i])) {
                return false;
            }
        }
    }
    return true;
}

RunTallies::RunTallies(std::size_t policyCount, bool withCells, bool withDevoteeCells,
                       bool everyPair)
    : allPairs(everyPair) {
    const std::size_t count = std::max<std::size_t>(1, policyCount);
    for (std::size_t i = 0; i < count; ++i) {
        policies.emplace_back(withCells, withDevoteeCells);
    }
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
        if (pair.second < seedResults.size()) {
            pair.tally.add(seedResults[pair.first], seedResults[pair.second]);
        }
    }
}

bool RunTallies::fitsWith(const RunTallies& other) const {
    for (std::size_t i = 0; i < policies.size() && i < other.policies.size(); ++i) {
        if (!policies[i].fitsWith(other.policies[i])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < pairs.size() && i < other.pairs.size(); ++i) {
        if (!pairs[i].tally.fitsWith(other.pairs[i].tally)) {
            return false;
        }
    }
    return true;
}

void RunTallies::merge(const RunTallies& other) {
    for (std::size_t i = 0; i < policies.size() && i < other.policies.size(); ++i) {
        policies[i].merge(other.policies[i]);
    }
    if (!other.pairsKnown) {
        forgetPairs();
    }
    for (std::size_t i = 0; i < pairs.size() && i < other.pairs.size(); ++i) {
        pairs[i].tally.merge(other.pairs[i].tally);
    }
}

void RunTallies::forgetPairs() {
    pairs.clear();
    pairsKnown = false;
}

}  // namespace quorb
