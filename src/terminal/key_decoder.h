#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace quorb {

/// Turns the bytes a terminal (or a script imitating one) sends into keys: printable
/// characters as themselves, Enter (CR or LF) as 13, Backspace (8 or 127) as 8, and the
/// escape sequences of cursor, editing and function keys, in both their xterm and their
/// tmux/rxvt/linux forms, as a NUL and the PC scan code. Any other key without a character
/// (a sequence it does not know, a non-ASCII character) becomes unknownKey(). Pure: bytes in,
/// keys out; it never reads anything itself.
class KeyDecoder {
  public:
    /// Longest escape sequence kept waiting for its end; a longer one is an unknown key.
    static constexpr std::size_t kMaxSequence = 16;

    /// The key given for keys without a character that have no scan code of their own.
    static Key unknownKey() { return scanKey(0); }

    /// Appends bytes to decode. Ignored after finish().
    void feed(std::string_view bytes);
    /// No byte will ever follow: a sequence cut off at the end is decoded as far as it goes.
    void finish();
    /// No byte of the pending sequence is coming soon (a terminal's short escape delay):
    /// a cut-off sequence is decoded as at the end of input, and later bytes start afresh.
    void expire();

    /// The next whole key, or nothing when more bytes are needed (or, once finished, when
    /// every byte has been used).
    std::optional<Key> next();
    /// True when bytes are waiting that do not make a whole key yet.
    bool pending() const { return !buffer_.empty(); }
    /// True once finish() was called and every key has been taken.
    bool exhausted() const { return finished_ && buffer_.empty(); }

  private:
    /// Length of the key at the front of the buffer, or 0 when more bytes are needed.
    std::size_t keyLength(bool cutOff) const;

    std::string buffer_;
    bool finished_ = false;
    bool expired_ = false;
};

}  // namespace quorb
