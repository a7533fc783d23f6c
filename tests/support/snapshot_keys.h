#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/output.h"

namespace quorb::testing {

/// Keeps the screen and the cursor as they stood at each key wait, so a test can tell what
/// the player could read before pressing a key; answers with the scripted keys, then with
/// `then` at every wait after them.
class SnapshotKeys : public KeySource {
  public:
    explicit SnapshotKeys(std::initializer_list<Key> script = {}, Key then = " ")
        : script_(script), then_(std::move(then)) {}

    /// The console whose screen the waits keep; set before the first wait.
    void watchScreen(const Console& console) { console_ = &console; }

    std::optional<Key> nextKey(std::string_view /*validKeys*/) override {
        shots.push_back(console_->screen().text());
        cursors.emplace_back(cursorRow(*console_), cursorColumn(*console_));
        if (script_.empty()) {
            return then_;
        }
        Key key = std::move(script_.front());
        script_.pop_front();
        return key;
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

    std::vector<std::string> shots;            ///< the screen's text at each wait
    std::vector<std::pair<int, int>> cursors;  ///< the cursor's row and column at each wait

  private:
    const Console* console_ = nullptr;
    std::deque<Key> script_;
    Key then_;
};

}  // namespace quorb::testing
