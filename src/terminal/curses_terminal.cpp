#include "terminal/curses_terminal.h"

#include <ncurses.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "terminal/key_decoder.h"
#include "terminal/signals.h"
#include "terminal/terminal_size.h"

namespace quorb {

namespace {

// A lone Escape is taken after this long instead of ncurses' default second.
constexpr int kEscapeDelayMilliseconds = 25;

std::optional<Key> namedKey(std::uint32_t code) {
    struct Entry {
        int code;
        std::uint8_t scanCode;
    };
    static const Entry kTable[] = {
        {KEY_UP, 72},     {KEY_DOWN, 80},   {KEY_LEFT, 75},  {KEY_RIGHT, 77}, {KEY_HOME, 71},
        {KEY_END, 79},    {KEY_PPAGE, 73},  {KEY_NPAGE, 81}, {KEY_IC, 82},    {KEY_DC, 83},
        {KEY_BTAB, 15},   {KEY_A1, 71},     {KEY_A3, 73},    {KEY_C1, 79},    {KEY_C3, 81},
        {KEY_F(1), 59},   {KEY_F(2), 60},   {KEY_F(3), 61},  {KEY_F(4), 62},  {KEY_F(5), 63},
        {KEY_F(6), 64},   {KEY_F(7), 65},   {KEY_F(8), 66},  {KEY_F(9), 67},  {KEY_F(10), 68},
        {KEY_F(11), 133}, {KEY_F(12), 134},
    };
    for (const Entry& entry : kTable) {
        if (static_cast<std::uint32_t>(entry.code) == code) {
            return scanKey(entry.scanCode);
        }
    }
    return std::nullopt;
}

void flushStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
}

}  // namespace

Key cursesKey(int status, std::uint32_t value) {
    if (status == KEY_CODE_YES) {
        if (value == KEY_BACKSPACE) {
            return Key(1, '\b');
        }
        if (value == KEY_ENTER) {
            return Key(1, '\r');
        }
        return namedKey(value).value_or(KeyDecoder::unknownKey());
    }
    if (value >= 0x80) {
        return KeyDecoder::unknownKey();  // a character the game's keys never are
    }
    // Single bytes mean the same from a terminal as from a byte stream.
    KeyDecoder decoder;
    const char byte = static_cast<char>(value);
    decoder.feed(std::string_view(&byte, 1));
    decoder.finish();
    return decoder.next().value_or(KeyDecoder::unknownKey());
}

CursesTerminal::CursesTerminal() : height_(modelHeight(terminalSize(STDOUT_FILENO))) {}

CursesTerminal::~CursesTerminal() { close(); }

void CursesTerminal::writePlain(std::string_view text) {
    if (session_ == nullptr) {
        std::cout << text;
    }
}

void CursesTerminal::beginScreen() {
    if (session_ != nullptr) {
        return;
    }
    flushStandardOutput();
    if (const std::optional<TerminalSize> size = terminalSize(STDOUT_FILENO)) {
        if (std::optional<std::string> problem = sizeProblem(*size)) {
            throw TerminalTooSmall(*problem);
        }
    }
    // Only the character type: number formats must stay those of the C locale.
    std::setlocale(LC_CTYPE, "");
    use_tioctl(TRUE);  // else an exported COLUMNS or LINES would win over the real size
    session_ = newterm(nullptr, stdout, stdin);
    if (session_ == nullptr) {
        throw std::runtime_error("quorb: cannot drive this terminal (check TERM)");
    }
    set_term(session_);
    cbreak();  // not raw(): Ctrl-C and Ctrl-Z keep working
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(kEscapeDelayMilliseconds);
    // Without an alternate screen the game's screen stays on the terminal by itself.
    const char* leaveAlternate = tigetstr("rmcup");
    // tigetstr gives -1 for a name that is not a string capability.
    keepScreen_ =
        leaveAlternate != nullptr && reinterpret_cast<std::intptr_t>(leaveAlternate) != -1;
    if (std::optional<std::string> problem = sizeProblem(TerminalSize{LINES, COLS})) {
        close();
        throw TerminalTooSmall(*problem);
    }
}

void CursesTerminal::present(const Screen& screen) {
    shown_ = screen;
    if (session_ != nullptr) {
        draw();
    }
}

void CursesTerminal::draw() {
    // erase, not clear: ncurses then sends only the cells that changed.
    erase();
    if (shown_) {
        const int rows = std::min(shown_->height(), LINES);
        const int columns = std::min(Screen::kWidth, COLS);
        for (int r = 1; r <= rows; ++r) {
            mvaddnstr(r - 1, 0, shown_->row(r).c_str(), columns);
        }
        move(std::clamp(shown_->cursorRow() - 1, 0, std::max(LINES - 1, 0)),
             std::clamp(shown_->cursorColumn() - 1, 0, std::max(COLS - 1, 0)));
    }
    refresh();
}

std::optional<Key> CursesTerminal::nextKey(std::string_view /*validKeys*/) {
    if (session_ == nullptr) {
        beginScreen();
    }
    for (;;) {
        if (terminatingSignal() != 0) {
            return std::nullopt;
        }
        wint_t value = 0;
        errno = 0;
        const int status = get_wch(&value);
        if (status == ERR) {
            // Interrupted by a signal: look at it again; anything else is the end of input.
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            draw();
            continue;
        }
        return cursesKey(status, static_cast<std::uint32_t>(value));
    }
}

void CursesTerminal::close() {
    if (session_ == nullptr) {
        return;
    }
    endwin();
    delscreen(session_);
    session_ = nullptr;
    if (keepScreen_ && shown_) {
        const std::string text = shown_->text();
        if (!text.empty()) {
            std::cout << text << '\n';
        }
    }
    flushStandardOutput();
}

}  // namespace quorb
