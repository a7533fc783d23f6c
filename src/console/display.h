#pragma once

#include <string_view>

namespace quorb {

class Screen;

/// Where the screen model is shown: a real terminal, or plain text when not on one.
class Display {
  public:
    virtual ~Display() = default;
    /// Text printed before the first clear-screen, as printed ('\n' ends a line).
    virtual void writePlain(std::string_view text) = 0;
    /// The first clear-screen: from now on the screen model is what is shown.
    virtual void beginScreen() = 0;
    /// Shows the model; called before every key wait and once at the end.
    virtual void present(const Screen& screen) = 0;
};

}  // namespace quorb
