/*
 * Picks one of two input and output pairs once, at construction, and keeps it for life: a
 * CursesTerminal that is both keyboard and display, or StreamKeys paired with a PlainDisplay.
 * Later calls branch on whether curses_ is set, which is why stream_ and plain_ can be
 * dereferenced there without a check. Both displays are given output_, whose buffer remembers a
 * failed write for outputFailure().
 */
#include "terminal/platform.h"

#include <unistd.h>

#include "console/screen.h"
#include "terminal/curses_terminal.h"
#include "terminal/plain_display.h"
#include "terminal/stream_keys.h"
#include "terminal/terminal_type.h"

namespace quorb {

namespace {
// A terminal type unknown to the database takes the full-screen way too, which then says so.
bool drawsFullScreen() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 &&
           terminalAddressing(STDOUT_FILENO) != Addressing::none;
}
}  // namespace

// Ctrl-Z on a raw terminal that ncurses does not look after is ours to handle.
Platform::Platform()
    : drawsFullScreen_(drawsFullScreen()),
      outputBuffer_(STDOUT_FILENO),
      output_(&outputBuffer_),
      signals_(isatty(STDIN_FILENO) == 1 && !drawsFullScreen_) {
    if (drawsFullScreen_) {
        curses_ = std::make_unique<CursesTerminal>(output_);
    } else {
        stream_ = std::make_unique<StreamKeys>(STDIN_FILENO);
        plain_ = std::make_unique<PlainDisplay>(output_);
    }
}

Platform::~Platform() { close(); }

KeySource& Platform::keys() {
    if (curses_) {
        return *curses_;
    }
    return *stream_;
}

std::optional<Key> Platform::keyWithin(int milliseconds) {
    if (curses_) {
        return curses_->keyWithin(milliseconds);
    }
    return stream_->keyWithin(milliseconds);
}

bool Platform::inputEnded() const {
    return curses_ ? curses_->inputEnded() : stream_->inputEnded();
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
        stream_->close();
    }
    // Buffered text goes out after the terminal has been closed and, on the first call, while the
    // ending signals are still held back, so that none of them interrupts the write.
    output_.flush();
    signals_.admitHeld();
}

int Platform::outputFailure() const {
    if (outputBuffer_.failure() != 0) {
        return outputBuffer_.failure();
    }
    return curses_ ? curses_->outputFailure() : 0;
}

}  // namespace quorb
