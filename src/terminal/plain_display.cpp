#include "terminal/plain_display.h"

#include <cerrno>

#include "console/screen.h"
#include "terminal/fd_output.h"

namespace quorb {

void PlainDisplay::writePlain(std::string_view text) {
    if (!started_) {
        out_ << text;
    }
}

void PlainDisplay::beginScreen() {
    started_ = true;
    out_.flush();
}

void PlainDisplay::present(const Screen& screen) {
    if (!started_) {
        return;
    }
    std::string text = screen.text();
    if (lastWritten_ != text) {
        out_ << "\f\n" << text;
        if (!text.empty()) {
            out_ << '\n';
        }
        lastWritten_ = std::move(text);
    }
    // Flushed before every key wait, so whoever reads the output sees the question.
    errno = 0;
    out_.flush();
    if (!out_) {
        throw OutputFailed(errno);
    }
}

}  // namespace quorb
