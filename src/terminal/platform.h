#pragma once

#include <memory>
#include <optional>
#include <ostream>

#include "console/display.h"
#include "console/keys.h"
#include "terminal/fd_output.h"
#include "terminal/signals.h"

namespace quorb {

class CursesTerminal;
class PlainDisplay;
class StreamKeys;

/// The program's real keyboard and display, chosen by what standard input and output are.
/// Both terminals, of a type that can place the cursor: the full-screen game drawn by
/// ncurses. Otherwise keys come from the standard input's bytes (a terminal among them
/// switched to single keys without echo) and the display is plain text on standard output,
/// as ncurses could neither read keys from a pipe nor draw into one. The ending signals are
/// noted while it lives.
class Platform {
  public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    KeySource& keys();
    /// The next key from keys(), if one comes within milliseconds (-1: no limit); nothing
    /// when the time passes, at the end of input or once an ending signal was noted.
    std::optional<Key> keyWithin(int milliseconds);
    /// True once the input of keys() has ended.
    bool inputEnded() const;
    Display& display();
    /// The height for the screen model.
    int height() const;
    bool fullScreen() const { return curses_ != nullptr; }

    /// Leaves every terminal as it was found and writes the last screen where it would
    /// otherwise be lost; from then on the ending signals are noted as they come.
    /// Harmless when repeated.
    void close();
    /// The errno of the first write to standard output that failed, or 0.
    int outputFailure() const;

  private:
    bool drawsFullScreen_;
    FdOutput outputBuffer_;
    std::ostream output_;
    SignalGuard signals_;
    std::unique_ptr<CursesTerminal> curses_;
    std::unique_ptr<StreamKeys> stream_;
    std::unique_ptr<PlainDisplay> plain_;
};

}  // namespace quorb
