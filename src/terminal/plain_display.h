#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/display.h"

namespace quorb {

/// Shows the game as plain text, for when standard output is not a terminal: the text
/// before the first clear-screen as it is printed, then at every present a line holding
/// only a form feed and the screen's rows (trailing blanks and empty rows dropped), but only
/// when the screen reads differently from the one written last. Each present is flushed.
class PlainDisplay : public Display {
  public:
    explicit PlainDisplay(std::ostream& out) : out_(out) {}

    void writePlain(std::string_view text) override;
    void beginScreen() override;
    /// Throws OutputFailed once out can no longer be written.
    void present(const Screen& screen) override;

  private:
    std::ostream& out_;
    bool started_ = false;
    std::optional<std::string> lastWritten_;
};

}  // namespace quorb
