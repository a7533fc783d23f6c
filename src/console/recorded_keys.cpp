/*
 * Replays a stored key list by index, leaving the list intact.
 */
#include "console/recorded_keys.h"

namespace quorb {

std::optional<Key> RecordedKeys::nextKey(std::string_view /*validKeys*/) {
    if (next_ >= keys_.size()) {
        return std::nullopt;
    }
    return keys_[next_++];
}

}  // namespace quorb
