#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "storage/file_system.h"

namespace quorb {

/// What completing a games folder's leftovers came to.
struct Completion {
    std::vector<std::filesystem::path> done;  ///< the recordings made
    std::vector<std::string> problems;        ///< one line for each leftover refused or set aside
};

/// Finishes the temporary recordings in folder left by games that died (their lock free,
/// whatever process id their name holds), replaying each to find where it stood, and removes
/// them. One that holds no game (none was chosen) is removed; one that is damaged or too large
/// is kept aside under a name ending in ".damaged"; one that is not the user's own regular file
/// is left alone; each of those says so in one line. `taken` gives the names the score table
/// holds, asked for only when a recording is to be placed. Hold the folder's lock around it.
Completion completeInterrupted(FileSystem& files, const std::filesystem::path& folder,
                               const std::function<std::set<std::string>()>& taken);

}  // namespace quorb
