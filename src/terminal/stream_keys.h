#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

#include "console/keys.h"
#include "terminal/key_decoder.h"

namespace quorb {

/// Keys read byte by byte from a file descriptor and decoded by a KeyDecoder: standard
/// input when it is a pipe or a file, or a terminal the game does not draw on. It waits for
/// input even where the descriptor was left non-blocking. The end of input (or a read error)
/// ends the keys for good; a noted ending signal ends them at once. On a terminal it
/// switches to single keys without echo from the first read until restore(), takes a lone
/// Escape after a short delay, and handles Ctrl-Z itself.
class StreamKeys : public KeySource {
  public:
    /// How long a cut-off escape sequence from a terminal waits for the rest of it.
    static constexpr int kEscapeDelayMilliseconds = 25;

    explicit StreamKeys(int fd);
    ~StreamKeys() override;
    StreamKeys(const StreamKeys&) = delete;
    StreamKeys& operator=(const StreamKeys&) = delete;

    std::optional<Key> nextKey(std::string_view validKeys) override;
    /// The next key, if one comes within milliseconds (-1: no limit, as nextKey); nothing
    /// when the time passes, at the end of input or once an ending signal was noted.
    std::optional<Key> keyWithin(int milliseconds);
    /// True once the input has ended (or could not be read), every key before it read.
    bool inputEnded() const { return decoder_.exhausted(); }
    /// Puts a terminal back in the mode it was found in; harmless when nothing was changed.
    void restore();
    /// restore(), and on a terminal that keys were read from, discards the keys typed
    /// after the last one read, so that they do not reach the shell.
    void close();
    bool onTerminal() const { return terminal_; }

  private:
    void enterKeyMode();
    /// Waits for one more byte (or, on a terminal, for the escape delay) at most
    /// limitMilliseconds (-1: no limit), and decodes it.
    void readMore(int limitMilliseconds);

    int fd_;
    bool terminal_;
    bool keyMode_ = false;
    bool used_ = false;
    termios saved_{};
    KeyDecoder decoder_;
};

}  // namespace quorb
