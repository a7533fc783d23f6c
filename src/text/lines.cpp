/*
 * Gathers bytes in line_ until a newline, then give() passes the line on and resets the state. A
 * piece may end anywhere, even inside "\r\n", because the '\r' is judged only once the line ends.
 * Call finish() after the last feed(), or an unended last line stays held.
 */
#include "text/lines.h"

#include <algorithm>

namespace quorb {

void LineSplitter::feed(std::string_view piece) {
    while (!piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        started_ = true;
        // One byte beyond the longest is held, so that a '\r' before the end can still go.
        const std::size_t room = longest_ + 1 - std::min(line_.size(), longest_ + 1);
        line_.append(part.substr(0, room));
        if (part.size() > room) {
            tooLong_ = true;
        }
        if (end == std::string_view::npos) {
            return;
        }
        give();
        piece.remove_prefix(end + 1);
    }
}

void LineSplitter::finish() {
    if (started_) {
        give();
    }
}

void LineSplitter::give() {
    // With longest_ 5, "12345\r" fills the spare byte and sheds its '\r', while "123456" is cut
    // below. Once bytes were dropped, a held '\r' is not the line's last byte and must not go.
    if (!tooLong_ && line_.ends_with('\r')) {
        line_.pop_back();
    }
    if (line_.size() > longest_) {
        tooLong_ = true;
        line_.resize(longest_);
    }
    // The view points into line_, which is cleared next, so the receiver must copy what it keeps.
    receiver_(line_, tooLong_);
    line_.clear();
    tooLong_ = false;
    started_ = false;
}

}  // namespace quorb
