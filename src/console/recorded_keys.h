#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "console/keys.h"

namespace quorb {

/// The keys of a recorded game, handed out in order; when they run out, input has ended.
class RecordedKeys : public KeySource {
  public:
    explicit RecordedKeys(std::vector<Key> keys) : keys_(std::move(keys)) {}
    std::optional<Key> nextKey(std::string_view validKeys) override;
    /// How many keys were handed out.
    std::size_t position() const { return next_; }
    std::size_t size() const { return keys_.size(); }

  private:
    std::vector<Key> keys_;
    std::size_t next_ = 0;
};

}  // namespace quorb
