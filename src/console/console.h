#pragma once

#include <cstdint>
#include <string_view>

#include "console/keys.h"
#include "console/output.h"
#include "console/screen.h"

namespace quorb {

class Display;
struct Game;

/// The screen model, the key source and, on a real run, the display that shows the model.
/// Before the first clear, text is also passed to the display as plain lines. The rules
/// write and read keys only through the routines of output.h and prompts.h.
class Console {
  public:
    explicit Console(KeySource& keys, int height = Screen::kDefaultHeight,
                     Display* display = nullptr);

    const Screen& screen() const { return screen_; }

    /// Shows the screen as it stands (the end of the program).
    void present();

    /// While discarding, nothing is shown to anyone and the screen model is left untouched;
    /// the rules run, draw and wait for keys exactly as they would otherwise. Headless runs
    /// use it.
    void setDiscarding(bool discarding) { discarding_ = discarding; }

    /// The key source ran out: the game ended because input did.
    bool inputEnded() const { return inputEnded_; }

  private:
    friend void printText(Console& console, std::string_view text, Line line);
    friend void printWrapped(Console& console, std::string_view text, std::int16_t width);
    friend void printWrapped(Console& console, std::initializer_list<std::string_view> pieces,
                             std::int16_t width);
    friend void printTemplate(Console& console, std::string_view text,
                              std::initializer_list<std::string_view> arguments);
    friend void clearScreen(Console& console);
    friend void moveCursor(Console& console, int row, int column);
    friend int cursorRow(const Console& console);
    friend int cursorColumn(const Console& console);
    friend Key waitKey(Console& console, std::string_view validKeys);
    friend void drawStatus(Game& game);

    /// Writes text at the cursor; '\n' ends a line. Bytes that are not printable ASCII
    /// are shown as '?', so outside input never reaches the terminal raw.
    void write(std::string_view text);
    void endLine();
    void clear();
    /// Shows the screen, then waits for a key; throws QuitProgram at the end of input.
    Key readKey(std::string_view validKeys);

    Screen screen_;
    KeySource& keys_;
    Display* display_;
    bool cleared_ = false;
    bool discarding_ = false;
    bool inputEnded_ = false;
};

}  // namespace quorb
