/*
 * Asks the kernel for a terminal's size and judges it: one function words the complaint about a
 * size below the minimum, another picks the screen model's height from a size that may be absent.
 */
#include "terminal/terminal_size.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "console/screen.h"

namespace quorb {

std::optional<std::string> sizeProblem(TerminalSize size) {
    if (size.columns >= kMinimumSize.columns && size.rows >= kMinimumSize.rows) {
        return std::nullopt;
    }
    return "the terminal is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
           "; the game needs " + std::to_string(kMinimumSize.columns) + "x" +
           std::to_string(kMinimumSize.rows) + " or more.";
}

int modelHeight(std::optional<TerminalSize> size) {
    if (!size) {
        return Screen::kDefaultHeight;
    }
    return std::max(size->rows, kMinimumSize.rows);
}

std::optional<TerminalSize> terminalSize(int fd) {
    winsize window{};
    // A terminal whose size was never set can answer with zeros. That counts as unknown, so
    // modelHeight gives its default height, not the minimum.
    if (ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
        return std::nullopt;
    }
    return TerminalSize{window.ws_row, window.ws_col};
}

}  // namespace quorb
