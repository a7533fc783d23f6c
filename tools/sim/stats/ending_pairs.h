#pragma once

#include <cstdint>

#include "sim/stats/count_members.h"
#include "sim/stats/proportion_interval.h"

namespace quorb {

/// How often one ending happens under two policies on the same seeds: the paired table of a
/// McNemar test.
struct EndingPairs {
    std::uint64_t both = 0;        ///< seeds where both policies end that way
    std::uint64_t firstOnly = 0;   ///< seeds where only the first does
    std::uint64_t secondOnly = 0;  ///< seeds where only the second does
    std::uint64_t neither = 0;

    void merge(const EndingPairs& other);
    /// Whether merge(other) keeps every count within its type.
    bool fitsWith(const EndingPairs& other) const;
    std::uint64_t count() const;
};

/// The 95% interval of the second policy's rate of the ending less the first's, as fractions,
/// by Newcombe's hybrid score method for paired proportions (his method 10): from the two
/// rates' Wilson intervals and the correlation of the paired table, within [-1, 1]. {0, 0}
/// for no seeds.
Interval rateDifferenceInterval95(const EndingPairs& seeds);

/// Every count of the table, in the order of a tally file's ending lines.
inline constexpr CountMembers<EndingPairs, 4> kEndingPairCounts{
    &EndingPairs::both, &EndingPairs::firstOnly, &EndingPairs::secondOnly, &EndingPairs::neither};

}  // namespace quorb
