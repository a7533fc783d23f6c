#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace quorb {

/// A terminal's size in character cells.
struct TerminalSize {
    int rows = 0;
    int columns = 0;
};

/// The smallest terminal the full-screen game is played in.
inline constexpr TerminalSize kMinimumSize{16, 80};

/// The one-line message for a terminal too small to play in; nothing when it is big enough.
std::optional<std::string> sizeProblem(TerminalSize size);

/// The height of the screen model: the terminal's height (at least kMinimumSize.rows), or
/// the standard 25 rows when there is no terminal or its size is unknown.
int modelHeight(std::optional<TerminalSize> size);

/// The size of the terminal open on fd; nothing when fd is not one or reports no size.
std::optional<TerminalSize> terminalSize(int fd);

/// Thrown when the full-screen game is to start on a terminal it cannot use (too small for
/// it, or of a type the terminal database does not know); what() is the whole message.
class TerminalUnusable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace quorb
