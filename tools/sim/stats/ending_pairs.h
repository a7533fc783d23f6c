#pragma once

#include <cstdint>

namespace quorb {

/// How often one ending happens under two policies on the same seeds: the paired table of a
/// McNemar test.
struct EndingPairs {
    std::uint64_t both = 0;        ///< seeds where both policies end that way
    std::uint64_t firstOnly = 0;   ///< seeds where only the first does
    std::uint64_t secondOnly = 0;  ///< seeds where only the second does
    std::uint64_t neither = 0;

    void merge(const EndingPairs& other);
    std::uint64_t count() const { return both + firstOnly + secondOnly + neither; }
};

}  // namespace quorb
