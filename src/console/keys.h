#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorb {

struct Game;

/// One key: one character, or a NUL and a scan code for a key without a character.
using Key = std::string;

/// The key for a key without a character, such as an arrow (scan code 72 is Up).
inline Key scanKey(std::uint8_t scanCode) { return Key{'\0', static_cast<char>(scanCode)}; }

/// Where keys come from: a terminal, a byte stream, a test script or a playing policy.
class KeySource {
  public:
    virtual ~KeySource() = default;
    /// The next key, or nothing at the end of input. validKeys is a hint for policies: the
    /// keys the prompt accepts in the order they are offered ("" means any key). Keys that
    /// are not valid are skipped by the caller, so a source may return anything.
    virtual std::optional<Key> nextKey(std::string_view validKeys) = 0;
    /// The game the keys are read for, given once before its first key. A source that answers
    /// from the game's state (a policy) or records it keeps it; one that wraps another passes
    /// it on.
    virtual void watch(const Game& /*game*/) {}
};

}  // namespace quorb
