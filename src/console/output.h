#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorb {

class Console;

/// Whether printText ends the line after the text.
enum class Line { keep, end };

/// Writes text at the cursor; with Line::end the cursor then goes to column 1 of the next row.
void printText(Console& console, std::string_view text, Line line = Line::keep);

/// Writes text broken into lines of fewer than width characters (see wrapText), then ends the
/// line.
void printWrapped(Console& console, std::string_view text, std::int16_t width);

/// As printWrapped, for the text the pieces make one after another.
void printWrapped(Console& console, std::initializer_list<std::string_view> pieces,
                  std::int16_t width);

/// Writes a message template and ends the line: each "&" takes the next argument unchanged,
/// "_" writes the character after it literally. A missing argument writes nothing.
void printTemplate(Console& console, std::string_view text,
                   std::initializer_list<std::string_view> arguments);

/// A sign place (blank or "-"), the digits, then one blank.
void printInteger(Console& console, std::int32_t value);

/// A sign place, then at most 7 significant digits without trailing zeros; exponent form
/// from 10,000,000 up and below 0.0001. No blank after it.
void printReal(Console& console, float value);

/// The decimal text of value: an optional "-" and the digits, no blanks.
std::string numberText(std::int32_t value);

/// The text printReal writes.
std::string realText(float value);

void clearScreen(Console& console);
void moveCursor(Console& console, int row, int column);
int cursorRow(const Console& console);
int cursorColumn(const Console& console);

}  // namespace quorb
