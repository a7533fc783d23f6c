#pragma once

// Included by .cpp files only: intervals.cpp keeps a kZ95 of its own.

namespace quorb {

/// The normal quantile of 0.975: a 95% interval reaches this many standard errors each side.
inline constexpr double kZ95 = 1.959963984540054;

}  // namespace quorb
