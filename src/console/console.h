#pragma once

#include <string_view>

#include "console/keys.h"
#include "console/screen.h"

namespace quorb {

class Display;

/// The screen model, the key source and, on a real run, the display that shows the model.
/// Before the first clear, text is also passed to the display as plain lines.
class Console {
  public:
    explicit Console(KeySource& keys, int height = Screen::kDefaultHeight,
                     Display* display = nullptr);

    const Screen& screen() const { return screen_; }

    /// Writes text at the cursor; '\n' ends a line. Bytes that are not printable ASCII
    /// are shown as '?', so outside input never reaches the terminal raw.
    void write(std::string_view text);
    void endLine();
    void clear();
    void moveTo(int row, int column) { screen_.moveTo(row, column); }
    int row() const { return screen_.cursorRow(); }
    int column() const { return screen_.cursorColumn(); }
    /// See Screen::markStatusRows.
    void markStatusRows(int rows) { screen_.markStatusRows(rows); }

    /// Shows the screen, then waits for a key; throws QuitProgram at the end of input.
    Key readKey(std::string_view validKeys);
    /// Shows the screen as it stands (the end of the program).
    void present();

    /// While discarding, output routines may return at once: nothing is shown to anyone.
    /// Headless runs use it; the screen model is then left untouched.
    void setDiscarding(bool discarding) { discarding_ = discarding; }
    bool discarding() const { return discarding_; }

  private:
    Screen screen_;
    KeySource& keys_;
    Display* display_;
    bool cleared_ = false;
    bool discarding_ = false;
};

}  // namespace quorb
