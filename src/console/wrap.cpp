/*
 * Cuts lines off the front until the rest fits; a width of 0 or less returns the text unchanged.
 */
#include "console/wrap.h"

namespace quorb {

std::string wrapText(std::string_view text, std::int16_t width) {
    std::string result;
    std::string_view remaining = text;
    while (width > 0 && remaining.size() > static_cast<std::size_t>(width)) {
        std::string_view piece = remaining.substr(0, static_cast<std::size_t>(width));
        const auto lastNonBlank = piece.find_last_not_of(' ');
        // Trimming rules out a blank with no word after it in the piece; an all-blank piece
        // becomes empty and ends the loop.
        piece = piece.substr(0, lastNonBlank == std::string_view::npos ? 0 : lastNonBlank + 1);
        const auto blank = piece.rfind(' ');
        if (blank == std::string_view::npos) {
            break;
        }
        result += remaining.substr(0, blank);
        result += '\n';
        remaining.remove_prefix(blank + 1);
    }
    result += remaining;
    return result;
}

}  // namespace quorb
