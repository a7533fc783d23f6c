#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "state/random.h"

namespace quorb::testing {

/// The word whose fraction makes uniformInt(lo, hi) return value (lo <= value <= hi).
std::uint32_t wordForInt(int lo, int hi, int value);
/// The word whose fraction makes skewed(scale) return value.
std::uint32_t wordForSkewed(int scale, int value);

/// One scripted uniform draw: randomInt(lo, hi) returns value.
struct Draw {
    int lo;
    int hi;
    int value;
};
/// Scripted draws in order; + joins two scripts.
using Draws = std::vector<Draw>;
Draws operator+(Draws a, const Draws& b);

/// A draw source that plays back chosen results and checks that each draw asks for the
/// bounds the script expects. A draw beyond the script, or with other bounds, fails the
/// running test.
class ScriptedDraws : public DrawSource {
  public:
    /// The next draw must be randomInt(lo, hi); it returns value.
    ScriptedDraws& draw(int lo, int hi, int value);
    /// The next draw must be randomSkewed(scale); it returns value.
    ScriptedDraws& skewed(int scale, int value);
    /// The next draws must be these, in order.
    ScriptedDraws& draws(const Draws& draws);
    std::size_t remaining() const { return expected_.size(); }

    std::uint32_t nextWord(const DrawRequest& request) override;

  private:
    struct Expected {
        DrawRequest request;
        std::uint32_t word;
    };
    std::deque<Expected> expected_;
};

/// Passes draws on to a real generator and records their bounds, for tests that care about
/// where draws happen rather than what they return.
class RecordingDraws : public DrawSource {
  public:
    explicit RecordingDraws(std::uint32_t seed) { generator_.seed(seed, 54U); }
    /// One line per draw: "int lo hi" or "skewed scale".
    const std::deque<std::string>& log() const { return log_; }
    std::uint32_t nextWord(const DrawRequest& request) override;

  private:
    Pcg32 generator_;
    std::deque<std::string> log_;
};

}  // namespace quorb::testing
