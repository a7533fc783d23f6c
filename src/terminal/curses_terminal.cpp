#include "terminal/curses_terminal.h"

#include <ncurses.h>
#include <signal.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "storage/file_error.h"
#include "terminal/deadline.h"
#include "terminal/fd_output.h"
#include "terminal/key_decoder.h"
#include "terminal/signals.h"
#include "terminal/terminal_size.h"
#include "terminal/terminal_type.h"
#include "terminal/viewport.h"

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

// A string capability of the current terminal; empty when it has none.
std::string_view capability(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr gives -1 for a name that is not a string capability.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) {
        return {};
    }
    return value;
}

// A capability as bytes to send, without its padding ("$<5>"), which only tputs acts on.
std::string unpadded(std::string_view value) {
    std::string bytes;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.substr(i, 2) == "$<") {
            const std::size_t end = value.find('>', i);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        bytes += value[i];
    }
    return bytes;
}

std::string unknownTerminalMessage() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        return "TERM is not set, so the terminal cannot be driven";
    }
    std::string shown;
    for (const char c : std::string_view(type)) {
        const auto code = static_cast<unsigned char>(c);
        shown += code >= 32 && code < 127 ? c : '?';
    }
    return "unknown terminal type \"" + shown + "\" (check TERM)";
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

CursesTerminal::CursesTerminal(std::ostream& plain)
    : plain_(plain), height_(modelHeight(terminalSize(STDOUT_FILENO))) {}

CursesTerminal::~CursesTerminal() { close(); }

void CursesTerminal::writePlain(std::string_view text) {
    if (session_ == nullptr) {
        plain_ << text;
    }
}

void CursesTerminal::beginScreen() {
    if (session_ != nullptr) {
        return;
    }
    plain_.flush();
    if (const std::optional<TerminalSize> size = terminalSize(STDOUT_FILENO)) {
        if (std::optional<std::string> problem = sizeProblem(*size)) {
            throw TerminalUnusable(*problem);
        }
    }
    // Asked first: newterm would leak what it had set up for a type it then does not find.
    if (terminalAddressing(STDOUT_FILENO) == Addressing::unknown) {
        throw TerminalUnusable(unknownTerminalMessage());
    }
    termios shellMode{};
    tcgetattr(STDOUT_FILENO, &shellMode);
    openOutput();
    // Only the character type: number formats must stay those of the C locale.
    std::setlocale(LC_CTYPE, "");
    use_tioctl(TRUE);  // else an exported COLUMNS or LINES would win over the real size
    session_ = newterm(nullptr, out_, stdin);
    if (session_ == nullptr) {
        closeOutput();
        throw TerminalUnusable(unknownTerminalMessage());
    }
    set_term(session_);
    cbreak();  // not raw(): Ctrl-C and Ctrl-Z keep working
    noecho();
    nonl();
    // The terminal's set-up goes out with the first screen.
    pending_ = captured([] { keypad(stdscr, TRUE); });
    nodelay(stdscr, TRUE);  // the wait for a key is ours, where signals are let in
    set_escdelay(kEscapeDelayMilliseconds);
    // Without an alternate screen the game's screen stays on the terminal by itself.
    keepScreen_ = !capability("rmcup").empty();
    armCrashRestore(terminal_, shellMode,
                    unpadded(capability("rmkx")) + unpadded(capability("cnorm")) +
                        unpadded(capability("rmcup")),
                    -1);
    if (std::optional<std::string> problem = sizeProblem(TerminalSize{LINES, COLS})) {
        close();
        throw TerminalUnusable(*problem);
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
        const Viewport view = viewport(*shown_, LINES);
        columns_ = columnView(*shown_, COLS, columns_);
        for (int t = 1; t <= view.shown; ++t) {
            const std::string& row = shown_->row(view.modelRow(t));
            mvaddnstr(t - 1, 0, row.c_str() + columns_.left, columns_.shown);
        }
        move(std::clamp(view.terminalRow(shown_->cursorRow()) - 1, 0, std::max(LINES - 1, 0)),
             std::clamp(columns_.terminalColumn(shown_->cursorColumn()) - 1, 0,
                        std::max(COLS - 1, 0)));
    }
    refreshInOneWrite();
}

// ncurses flushes its buffer at every cursor move, a write() a row. While it refreshes, its
// descriptor is pointed at a memory file instead, and what it wrote goes out in one write().
void CursesTerminal::refreshInOneWrite() {
    std::string bytes = std::move(pending_);
    pending_.clear();
    bytes += captured([] { refresh(); });
    if (const int error = writeAll(terminal_, bytes); error != 0) {
        failure_ = error;
        throw OutputFailed(error);
    }
}

std::string CursesTerminal::captured(const std::function<void()>& output) {
    if (capture_ < 0) {
        output();
        return {};
    }
    // ncurses' own handlers for these would write to the terminal meanwhile: they wait.
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGWINCH);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &held, &previous);
    const int cursesFd = fileno(out_);
    dup2(capture_, cursesFd);
    output();
    dup2(terminal_, cursesFd);
    sigprocmask(SIG_SETMASK, &previous, nullptr);

    const off_t size = lseek(capture_, 0, SEEK_CUR);
    std::string bytes(static_cast<std::size_t>(std::max<off_t>(size, 0)), '\0');
    const ssize_t got = pread(capture_, bytes.data(), bytes.size(), 0);
    bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (ftruncate(capture_, 0) != 0 || lseek(capture_, 0, SEEK_SET) != 0) {
        ::close(capture_);  // no second use of a capture that cannot be emptied
        capture_ = -1;
    }
    return bytes;
}

std::optional<Key> CursesTerminal::nextKey(std::string_view /*validKeys*/) { return keyWithin(-1); }

std::optional<Key> CursesTerminal::keyWithin(int milliseconds) {
    const Deadline deadline(milliseconds);
    if (session_ == nullptr) {
        beginScreen();
    }
    for (;;) {
        if (terminatingSignal() != 0) {
            return std::nullopt;
        }
        wint_t value = 0;
        const int status = get_wch(&value);  // never waits: nodelay
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            draw();
            continue;
        }
        if (status != ERR) {
            return cursesKey(status, static_cast<std::uint32_t>(value));
        }
        if (inputEnded_) {
            return std::nullopt;  // the terminal hung up and every key before it was read
        }
        const int left = deadline.left();
        if (left == 0) {
            return std::nullopt;
        }
        if (waitForInput(STDIN_FILENO, left) == InputWait::ended) {
            inputEnded_ = true;
        }
    }
}

void CursesTerminal::openOutput() {
    // ncurses gets a descriptor of its own, so that it can be pointed elsewhere for a while.
    terminal_ = dup(STDOUT_FILENO);
    const int cursesFd = terminal_ < 0 ? -1 : dup(STDOUT_FILENO);
    out_ = cursesFd < 0 ? nullptr : fdopen(cursesFd, "w");
    if (out_ == nullptr) {
        const int error = errno;
        if (cursesFd >= 0) {
            ::close(cursesFd);
        }
        closeOutput();
        throw fileError("open", "the terminal", error);
    }
    // Without a memory file the screens are drawn as ncurses writes them.
    capture_ = memfd_create("quorb-screen", MFD_CLOEXEC);
}

void CursesTerminal::closeOutput() {
    disarmCrashRestore();
    if (out_ != nullptr) {
        std::fclose(out_);
        out_ = nullptr;
    }
    for (int* fd : {&capture_, &terminal_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

void CursesTerminal::close() {
    if (session_ == nullptr) {
        return;
    }
    endwin();
    delscreen(session_);
    session_ = nullptr;
    closeOutput();
    // Keys typed after the last one the game read were meant for the game, not the shell.
    tcflush(STDIN_FILENO, TCIFLUSH);
    if (keepScreen_ && shown_) {
        const std::string text = shown_->text();
        if (!text.empty()) {
            plain_ << text << '\n';
        }
    }
    plain_.flush();
}

}  // namespace quorb
