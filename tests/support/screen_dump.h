#pragma once

#include <string>

#include "console/screen.h"

namespace quorb::testing {

/// The screen with row numbers and the cursor, for failure messages.
inline std::string dump(const Screen& screen) {
    std::string text = "cursor at row " + std::to_string(screen.cursorRow()) + ", column " +
                       std::to_string(screen.cursorColumn()) + "\n";
    for (int r = 1; r <= screen.height(); ++r) {
        const std::string number = std::to_string(r);
        text += std::string(3 - number.size(), ' ') + number + "|" + screen.trimmedRow(r) + "\n";
    }
    return text;
}

}  // namespace quorb::testing
