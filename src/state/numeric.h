#pragma once

#include <cstdint>

namespace quorb {

/// The larger of two whole numbers; the game uses it with 0 to keep counters from going negative.
constexpr std::int16_t maxInt(std::int16_t a, std::int16_t b) { return a > b ? a : b; }

/// a when a > b, otherwise b.
constexpr float maxReal(float a, float b) { return a > b ? a : b; }

}  // namespace quorb
