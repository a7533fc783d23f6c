#pragma once

#include <atomic>
#include <cstdint>

namespace quorb {

/// Until done reaches total: when shown and after the first second, a progress bar with the
/// percentage and the time left on standard error, redrawn in place a few times a second and
/// cleared at the end.
void showProgress(const std::atomic<std::uint64_t>& done, std::uint64_t total, bool shown);

}  // namespace quorb
