#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/keys.h"
#include "console/screen.h"
#include "terminal/viewport.h"

struct screen;  // ncurses' SCREEN, kept opaque so that only curses_terminal.cpp sees ncurses

namespace quorb {

/// The key for what ncurses' get_wch returned (status OK or KEY_CODE_YES, and the value):
/// characters as themselves (Enter 13, Backspace 8), the cursor, editing and function keys
/// as a NUL and their PC scan code, anything else as KeyDecoder::unknownKey().
Key cursesKey(int status, std::uint32_t value);

/// The full-screen game on a real terminal, for when standard input and output both are
/// one. Text before the first clear-screen goes to `plain` as lines; from there on ncurses
/// draws the screen model at every present and whenever the terminal is resized, each
/// screen in one write(); keys are read raw, without echo. A terminal with fewer rows or
/// columns than the model shows the part given by viewport() and columnView().
class CursesTerminal : public KeySource, public Display {
  public:
    /// plain: standard output as a stream, for the lines before and the screen after.
    explicit CursesTerminal(std::ostream& plain);
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    /// The model's height: the terminal's height when the program started.
    int height() const { return height_; }

    void writePlain(std::string_view text) override;
    /// Starts ncurses; throws TerminalUnusable on a terminal smaller than kMinimumSize or
    /// of a type that is not known.
    void beginScreen() override;
    /// Throws OutputFailed when the terminal cannot be written.
    void present(const Screen& screen) override;
    /// The next key; nothing at the end of input or when an ending signal was noted.
    std::optional<Key> nextKey(std::string_view validKeys) override;
    /// The next key, if one comes within milliseconds (-1: no limit, as nextKey); nothing
    /// when the time passes, at the end of input or once an ending signal was noted.
    std::optional<Key> keyWithin(int milliseconds);
    /// True once the terminal has hung up.
    bool inputEnded() const { return inputEnded_; }

    /// Ends full-screen mode, leaving the terminal as it was found with no key typed ahead
    /// left for the shell, and writes the last screen shown to `plain` so that it stays
    /// readable. Harmless when repeated.
    void close();
    /// The errno of a failed write to the terminal, or 0.
    int outputFailure() const { return failure_; }

  private:
    void draw();
    void refreshInOneWrite();
    /// Runs output with ncurses' descriptor pointed at the capture; what it wrote.
    std::string captured(const std::function<void()>& output);
    void openOutput();
    void closeOutput();

    std::ostream& plain_;
    int height_;
    ::screen* session_ = nullptr;
    int terminal_ = -1;         // the terminal, for the screens and a crash's restore
    std::FILE* out_ = nullptr;  // what ncurses writes to: the terminal, or the capture
    int capture_ = -1;          // a memory file that gathers one refresh's bytes
    std::string pending_;       // captured bytes that go out with the next screen
    bool keepScreen_ = false;
    bool inputEnded_ = false;
    int failure_ = 0;
    std::optional<Screen> shown_;
    ColumnView columns_;  // the columns drawn last, which the next draw keeps where it can
};

}  // namespace quorb
