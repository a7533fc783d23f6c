/*
 * Turns text, templates and numbers into characters for the console. The print routines build a
 * complete string and hand it to printText, which writes it through Console::write and ends the
 * line if asked. Cursor and clearing calls go straight to the console or its screen model.
 */
#include "console/output.h"

#include <array>
#include <charconv>
#include <cmath>

#include "console/console.h"
#include "console/wrap.h"

namespace quorb {

void printText(Console& console, std::string_view text, Line line) {
    console.write(text);
    if (line == Line::end) {
        console.endLine();
    }
}

void printWrapped(Console& console, std::string_view text, std::int16_t width) {
    // Spares the wrapping work; write would drop the text anyway.
    if (console.discarding_) {
        return;
    }
    printText(console, wrapText(text, width), Line::end);
}

void printWrapped(Console& console, std::initializer_list<std::string_view> pieces,
                  std::int16_t width) {
    if (console.discarding_) {
        return;
    }
    std::string text;
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    printText(console, wrapText(text, width), Line::end);
}

void printTemplate(Console& console, std::string_view text,
                   std::initializer_list<std::string_view> arguments) {
    if (console.discarding_) {
        return;
    }
    std::string expanded;
    const auto* argument = arguments.begin();
    // Arguments are appended whole and never rescanned, so an argument "&_!" keeps its marks.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (argument != arguments.end()) {
                expanded += *argument++;
            }
        } else if (text[i] == '_') {
            // Skips past the escaped character, so "_&" takes no argument. An underscore at the
            // very end writes nothing.
            if (i + 1 < text.size()) {
                expanded += text[++i];
            }
        } else {
            expanded += text[i];
        }
    }
    printText(console, expanded, Line::end);
}

void printInteger(Console& console, std::int32_t value) {
    // std::to_string supplies the minus itself, so only the blank is added here.
    std::string text = value < 0 ? "" : " ";
    text += std::to_string(value);
    text += ' ';
    printText(console, text);
}

std::string realText(float value) {
    std::array<char, 32> digits{};
    // Like printf's %.7g, but free of the locale's decimal separator.
    const auto result =
        std::to_chars(digits.data(), digits.data() + digits.size(),
                      std::fabs(static_cast<double>(value)), std::chars_format::general, 7);
    std::string text = value < 0 ? "-" : " ";
    text.append(digits.data(), result.ptr);
    return text;
}

void printReal(Console& console, float value) { printText(console, realText(value)); }

std::string numberText(std::int32_t value) { return std::to_string(value); }

void clearScreen(Console& console) { console.clear(); }
void moveCursor(Console& console, int row, int column) { console.screen_.moveTo(row, column); }
int cursorRow(const Console& console) { return console.screen_.cursorRow(); }
int cursorColumn(const Console& console) { return console.screen_.cursorColumn(); }

}  // namespace quorb
