#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorb {

/// The counts of a table, named once by their members in a fixed order, which merging,
/// checking, adding up and the tally file walk.
template <typename Counts, std::size_t N>
using CountMembers = std::array<std::uint64_t Counts::*, N>;

/// Adds each of other's counts to counts'.
template <typename Counts, std::size_t N>
constexpr void mergeCounts(Counts& counts, const Counts& other,
                           const CountMembers<Counts, N>& members) {
    for (const auto member : members) {
        counts.*member += other.*member;
    }
}

/// Whether mergeCounts(counts, other, members) keeps every count within its type.
template <typename Counts, std::size_t N>
constexpr bool countsFit(const Counts& counts, const Counts& other,
                         const CountMembers<Counts, N>& members) {
    for (const auto member : members) {
        std::uint64_t sum = 0;
        if (__builtin_add_overflow(counts.*member, other.*member, &sum)) {
            return false;
        }
    }
    return true;
}

/// Every count of the table added up.
template <typename Counts, std::size_t N>
constexpr std::uint64_t totalOf(const Counts& counts, const CountMembers<Counts, N>& members) {
    std::uint64_t total = 0;
    for (const auto member : members) {
        total += counts.*member;
    }
    return total;
}

}  // namespace quorb
