/*
 * Turns screens into terminal bytes and the resulting events into the text of an asciicast.
 * CastDisplay stamps each event with the time set last: plain text until beginScreen(), then
 * screens, each drawn as the difference from the one kept before it. Displayed text has its
 * unprintable bytes replaced, so the control sequences in an event are those built here.
 */
#include "replay/asciicast.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "cli/json_string.h"
#include "text/printable.h"

namespace quorb {

namespace {

// Control sequence introducer.
constexpr std::string_view kCsi = "\x1b[";

void moveTo(std::string& bytes, int row, int column) {
    bytes += kCsi;
    bytes += std::to_string(row);
    bytes += ';';
    bytes += std::to_string(column);
    bytes += 'H';
}

// The row written from column 1; the rest of a shorter row erased.
void writeRow(std::string& bytes, const Screen& screen, int row, bool erase) {
    moveTo(bytes, row, 1);
    const std::string text = screen.trimmedRow(row);
    for (const char c : text) {
        bytes += printableByte(c);
    }
    // Past the last column the cursor waits there, and an erase would take that cell too.
    if (erase && text.size() < static_cast<std::size_t>(Screen::kWidth)) {
        bytes += kCsi;
        bytes += 'K';
    }
}

}  // namespace

std::string screenBytes(const Screen* shown, const Screen& screen) {
    std::string bytes;
    // Heights must match before rows are compared, as the loop below runs over the new screen's
    // rows.
    const bool fresh = shown == nullptr || shown->height() != screen.height();
    if (fresh) {
        bytes += kCsi;
        bytes += "H";
        bytes += kCsi;
        bytes += "2J";
    }
    for (int row = 1; row <= screen.height(); ++row) {
        // After a clear, blank rows need no bytes. Otherwise a row that has become blank counts as
        // changed and is sent as a cursor move and an erase.
        if (fresh ? !screen.trimmedRow(row).empty() : shown->row(row) != screen.row(row)) {
            writeRow(bytes, screen, row, !fresh);
        }
    }
    // Sent even when no row changed, because the cursor may have moved and writing rows leaves it
    // elsewhere.
    moveTo(bytes, screen.cursorRow(), screen.cursorColumn());
    return bytes;
}

std::string asciicastText(const CastHeader& header, const std::vector<CastEvent>& events) {
    std::string text = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                       ", \"height\": " + std::to_string(header.height) +
                       ", \"timestamp\": " + std::to_string(header.timestamp) +
                       ", \"title\": " + jsonString(header.title) + "}\n";
    for (const CastEvent& event : events) {
        std::array<char, 32> time{};
        // Whole-number arithmetic keeps the decimals exact, and the padding matters: 1005 becomes
        // 1.005, not 1.5.
        std::snprintf(time.data(), time.size(), "%u.%03u", event.milliseconds / 1000,
                      event.milliseconds % 1000);
        text += '[';
        text += time.data();
        text += ", \"o\", ";
        text += jsonString(event.bytes);
        text += "]\n";
    }
    return text;
}

void CastDisplay::writePlain(std::string_view text) {
    if (begun_ || text.empty()) {
        return;
    }
    // plainLast_ is tested first because it is true only once an event exists, which back() needs.
    // Text written at the same time joins that event.
    if (!plainLast_ || events_.back().milliseconds != milliseconds_) {
        events_.push_back(CastEvent{milliseconds_, {}});
        plainLast_ = true;
    }
    std::string& bytes = events_.back().bytes;
    for (const char c : text) {
        if (c == '\n') {
            bytes += "\r\n";
        } else {
            bytes += printableByte(c);
        }
    }
}

void CastDisplay::beginScreen() { begun_ = true; }

void CastDisplay::writeLines(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    std::string bytes;
    if (shown_) {
        // Looks upwards for the last row with text. If there is none, last ends at 0, and the
        // lines start on row 1 without a line break before them.
        int last = shown_->height();
        while (last > 0 && shown_->trimmedRow(last).empty()) {
            --last;
        }
        moveTo(bytes, std::max(last, 1), 1);
        if (last > 0) {
            bytes += "\r\n";
        }
    }
    for (const std::string& line : lines) {
        bytes += printable(line);
        bytes += "\r\n";
    }
    events_.push_back(CastEvent{milliseconds_, std::move(bytes)});
    plainLast_ = false;
}

void CastDisplay::present(const Screen& screen) {
    if (!begun_) {
        return;
    }
    // The bytes are worked out before shown_ is replaced, as they depend on the screen shown until
    // now. The first screen has none before it and so begins with a clear.
    events_.push_back(CastEvent{milliseconds_, screenBytes(shown_ ? &*shown_ : nullptr, screen)});
    plainLast_ = false;
    shown_ = screen;
}

}  // namespace quorb
