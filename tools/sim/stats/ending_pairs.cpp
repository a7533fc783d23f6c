#include "sim/stats/ending_pairs.h"

namespace quorb {

void EndingPairs::merge(const EndingPairs& other) { mergeCounts(*this, other, kEndingPairCounts); }

bool EndingPairs::fitsWith(const EndingPairs& other) const {
    return countsFit(*this, other, kEndingPairCounts);
}

std::uint64_t EndingPairs::count() const { return totalOf(*this, kEndingPairCounts); }

}  // namespace quorb
