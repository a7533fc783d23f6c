#include "terminal/platform.h"

#include <unistd.h>

#include <iostream>

#include "console/screen.h"
#include "terminal/curses_terminal.h"
#include "terminal/plain_display.h"
#include "terminal/stream_keys.h"

namespace quorb {

namespace {
bool bothTerminals() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }
// Ctrl-Z on a raw terminal that ncurses does not look after is ours to handle.
bool rawTerminalInput() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) != 1; }
}  // namespace

Platform::Platform() : signals_(rawTerminalInput()) {
    if (bothTerminals()) {
        curses_ = std::make_unique<CursesTerminal>();
    } else {
        stream_ = std::make_unique<StreamKeys>(STDIN_FILENO);
        plain_ = std::make_unique<PlainDisplay>(std::cout);
    }
}

Platform::~Platform() { close(); }

KeySource& Platform::keys() {
    if (curses_) {
        return *curses_;
    }
    return *stream_;
}

Display& Platform::display() {
    if (curses_) {
        return *curses_;
    }
    return *plain_;
}

int Platform::height() const { return curses_ ? curses_->height() : Screen::kDefaultHeight; }

void Platform::close() {
    if (curses_) {
        curses_->close();
    }
    if (stream_) {
        stream_->restore();
    }
    std::cout.flush();
}

}  // namespace quorb
