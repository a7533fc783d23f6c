#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace quorb {

/// Until finished: when shown and after the first second, a progress bar with the percentage
/// and the time left on standard error, redrawn in place a few times a second, fitted to the
/// terminal's width each time, and cleared at the end.
void showProgress(const std::atomic<std::uint64_t>& done, std::uint64_t total,
                  const std::atomic<bool>& finished, bool shown);

/// The progress line for a terminal of this many columns, without the carriage return: it
/// always leaves the last column free, so the terminal never wraps it; the bar goes first,
/// then the time left, as the width shrinks.
std::string progressLine(double fraction, double secondsLeft, int columns);

}  // namespace quorb
