#pragma once

#include <deque>
#include <initializer_list>

#include "console/keys.h"

namespace quorb {

/// Keys given in advance; when they run out, input has ended.
class ScriptedKeys : public KeySource {
  public:
    ScriptedKeys() = default;
    ScriptedKeys(std::initializer_list<Key> keys) : keys_(keys) {}
    /// Each character of text becomes one key.
    static ScriptedKeys typed(std::string_view text);

    void push(Key key) { keys_.push_back(std::move(key)); }
    /// Appends one key per character of text.
    void type(std::string_view text);
    std::size_t remaining() const { return keys_.size(); }
    /// The hint given with the last key asked for.
    const std::string& lastValidKeys() const { return lastValidKeys_; }

    std::optional<Key> nextKey(std::string_view validKeys) override;

  private:
    std::deque<Key> keys_;
    std::string lastValidKeys_;
};

}  // namespace quorb
