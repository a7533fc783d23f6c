/*
 * Queues keys at the back and hands them out from the front.
 */
#include "console/scripted_keys.h"

namespace quorb {

ScriptedKeys ScriptedKeys::typed(std::string_view text) {
    ScriptedKeys keys;
    keys.type(text);
    return keys;
}

void ScriptedKeys::type(std::string_view text) {
    for (const char c : text) {
        keys_.emplace_back(1, c);
    }
}

std::optional<Key> ScriptedKeys::nextKey(std::string_view validKeys) {
    // Stored before the empty check, so the hint is current even when input has ended.
    lastValidKeys_ = validKeys;
    if (keys_.empty()) {
        return std::nullopt;
    }
    Key key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

}  // namespace quorb
