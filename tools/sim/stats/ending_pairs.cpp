#include "sim/stats/ending_pairs.h"

namespace quorb {

void EndingPairs::merge(const EndingPairs& other) {
    both += other.both;
    firstOnly += other.firstOnly;
    secondOnly += other.secondOnly;
    neither += other.neither;
}

}  // namespace quorb
