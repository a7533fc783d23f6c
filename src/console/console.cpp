/*
 * Passes text to the screen model and, until the first clear, to the display as plain lines as
 * well. After that clear the display is given the whole model, before each key wait or on request.
 * Discarding stops output but not key reading.
 */
#include "console/console.h"

#include <string>

#include "console/display.h"
#include "console/quit.h"

namespace quorb {

namespace {
char shown(char c) {
    const auto code = static_cast<unsigned char>(c);
    return c == '\n' || (code >= 32 && code < 127) ? c : '?';
}
}  // namespace

Console::Console(KeySource& keys, int height, Display* display)
    : screen_(height), keys_(keys), display_(display) {}

void Console::write(std::string_view text) {
    if (discarding_) {
        return;
    }
    std::string plain;
    for (const char c : text) {
        const char s = shown(c);
        screen_.put(s);
        plain += s;
    }
    // The display gets the same filtered characters as the model.
    if (!cleared_ && display_ != nullptr) {
        display_->writePlain(plain);
    }
}

void Console::endLine() {
    if (discarding_) {
        return;
    }
    screen_.endLine();
    if (!cleared_ && display_ != nullptr) {
        display_->writePlain("\n");
    }
}

void Console::clear() {
    if (discarding_) {
        return;
    }
    screen_.clear();
    if (!cleared_ && display_ != nullptr) {
        display_->beginScreen();
    }
    // Set last, so that beginScreen runs only on the first clear.
    cleared_ = true;
}

Key Console::readKey(std::string_view validKeys) {
    present();
    std::optional<Key> key = keys_.nextKey(validKeys);
    if (!key) {
        // Set before the throw, so a caller can tell ended input from a chosen quit.
        inputEnded_ = true;
        throw QuitProgram{};
    }
    return std::move(*key);
}

void Console::present() {
    if (cleared_ && display_ != nullptr && !discarding_) {
        display_->present(screen_);
    }
}

}  // namespace quorb
