#pragma once

#include <filesystem>
#include <vector>

#include "storage/file_system.h"

namespace quorb {

/// Finishes the temporary recordings in folder left by games that died (their lock free,
/// their process gone) as "interrupted", replaying them to find where they stood. Returns
/// the recordings made; damaged leftovers are removed, those that cannot be read or written
/// are left for a later start to try again.
std::vector<std::filesystem::path> completeInterrupted(FileSystem& files,
                                                       const std::filesystem::path& folder);

}  // namespace quorb
