#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"

namespace quorb::testing {

/// Answers every wait with a blank and keeps the screen as it stood at each wait, so a test
/// can tell what the player could read before pressing a key.
class SnapshotKeys : public KeySource {
  public:
    std::optional<Key> nextKey(std::string_view /*validKeys*/) override {
        shots.push_back(console->screen().text());
        return Key(" ");
    }
    /// Whether some wait showed line as a whole row below the status rows.
    bool everShown(std::string_view line) const {
        const std::string row = "\n" + std::string(line) + "\n";
        for (const std::string& shot : shots) {
            if (("\n" + shot + "\n").find(row) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    const Console* console = nullptr;
    std::vector<std::string> shots;
};

}  // namespace quorb::testing
