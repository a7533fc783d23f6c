#pragma once

#include <algorithm>
#include <chrono>

namespace quorb {

/// A time limit for a key wait, on the steady clock, so that a change of the wall clock
/// neither cuts a wait short nor stretches it.
class Deadline {
  public:
    /// A limit that far ahead; below 0: no limit.
    explicit Deadline(int milliseconds)
        : limited_(milliseconds >= 0),
          end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)) {}

    /// Milliseconds left, rounded up, and 0 once the limit has passed; -1 without a limit.
    int left() const {
        if (!limited_) {
            return -1;
        }
        const auto rest =
            std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(rest.count(), 0));
    }

  private:
    bool limited_;
    std::chrono::steady_clock::time_point end_;
};

}  // namespace quorb
