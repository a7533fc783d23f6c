#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "state/ending.h"

namespace quorb {

/// How many games ended each way.
class EndingCounts {
  public:
    void add(Ending ending) { ++games_[index(ending)]; }
    void merge(const EndingCounts& other);
    /// Whether merge(other) keeps every count within its type.
    bool fitsWith(const EndingCounts& other) const;
    std::uint64_t operator[](Ending ending) const { return games_[index(ending)]; }
    /// The games of every ending.
    std::uint64_t count() const;
    /// Sets the games of an ending, read back from saved tallies.
    void restore(Ending ending, std::uint64_t games) { games_[index(ending)] = games; }

  private:
    static std::size_t index(Ending ending) { return static_cast<std::size_t>(ending); }
    std::array<std::uint64_t, kEndings.size()> games_{};
};

}  // namespace quorb
