#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/display.h"
#include "console/keys.h"
#include "console/screen.h"

struct screen;  // ncurses' SCREEN, kept opaque so that only curses_terminal.cpp sees ncurses

namespace quorb {

/// The key for what ncurses' get_wch returned (status OK or KEY_CODE_YES, and the value):
/// characters as themselves (Enter 13, Backspace 8), the cursor, editing and function keys
/// as a NUL and their PC scan code, anything else as KeyDecoder::unknownKey().
Key cursesKey(int status, std::uint32_t value);

/// The full-screen game on a real terminal, for when standard input and output both are
/// one. Text before the first clear-screen goes to standard output as plain lines; from
/// there on ncurses draws the screen model in the terminal's top-left corner, at every
/// present and whenever the terminal is resized; keys are read raw, without echo.
class CursesTerminal : public KeySource, public Display {
  public:
    CursesTerminal();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    /// The model's height: the terminal's height when the program started.
    int height() const { return height_; }

    void writePlain(std::string_view text) override;
    /// Starts ncurses; throws TerminalTooSmall on a terminal smaller than kMinimumSize.
    void beginScreen() override;
    void present(const Screen& screen) override;
    /// The next key; nothing at the end of input or when an ending signal was noted.
    std::optional<Key> nextKey(std::string_view validKeys) override;

    /// Ends full-screen mode, leaving the terminal as it was found, and writes the last
    /// screen shown to standard output so that it stays readable. Harmless when repeated.
    void close();

  private:
    void draw();

    int height_;
    ::screen* session_ = nullptr;
    bool keepScreen_ = false;
    std::optional<Screen> shown_;
};

}  // namespace quorb
