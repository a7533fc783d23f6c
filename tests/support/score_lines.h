#pragma once

#include <cstdint>
#include <string>

#include "storage/score_table.h"

namespace quorb::testing {

/// A score table's line for a game of Anu played before, with a tithe of that much (its score
/// ten times as much, its end on a day of December 2026 that the tithe picks).
inline std::string earlierScoreLine(std::int32_t tithe, bool seeded, const std::string& recording,
                                    const std::string& user = "") {
    ScoreEntry entry;
    entry.ended = "2026-12-2" + std::to_string(tithe % 10) + "T00:00:00Z";
    entry.tithe = tithe;
    entry.score = tithe * 10;
    entry.god = "Anu";
    entry.seed = 1;
    entry.seedGiven = seeded;
    entry.recording = recording;
    entry.user = user;
    return scoreLine(entry);
}

}  // namespace quorb::testing
