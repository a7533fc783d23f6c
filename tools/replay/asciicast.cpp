#include "asciicast.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace quorb {

namespace {

// Control sequence introducer.
constexpr std::string_view kCsi = "\x1b[";

char printable(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code < 127 ? c : '?';
}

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
        bytes += printable(c);
    }
    // Past the last column the cursor waits there, and an erase would take that cell too.
    if (erase && text.size() < static_cast<std::size_t>(Screen::kWidth)) {
        bytes += kCsi;
        bytes += 'K';
    }
}

std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + count, value);
    if (error != std::errc{} || end != first + count || text[at] == '-' || text[at] == '+') {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string screenBytes(const Screen* shown, const Screen& screen) {
    std::string bytes;
    const bool fresh = shown == nullptr || shown->height() != screen.height();
    if (fresh) {
        bytes += kCsi;
        bytes += "H";
        bytes += kCsi;
        bytes += "2J";
    }
    for (int row = 1; row <= screen.height(); ++row) {
        if (fresh ? !screen.trimmedRow(row).empty() : shown->row(row) != screen.row(row)) {
            writeRow(bytes, screen, row, !fresh);
        }
    }
    moveTo(bytes, screen.cursorRow(), screen.cursorColumn());
    return bytes;
}

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (code < 32 || code == 127) {
            std::array<char, 7> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", code);
            json += escaped.data();
        } else {
            json += code < 128 ? c : '?';
        }
    }
    json += '"';
    return json;
}

std::string asciicastText(const CastHeader& header, const std::vector<CastEvent>& events) {
    std::string text = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                       ", \"height\": " + std::to_string(header.height) +
                       ", \"timestamp\": " + std::to_string(header.timestamp) +
                       ", \"title\": " + jsonString(header.title) + "}\n";
    for (const CastEvent& event : events) {
        std::array<char, 32> time{};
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

std::optional<std::int64_t> utcSeconds(std::string_view text) {
    // 2026-12-24T04:24:51Z
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *year < 1970 || *month < 1 ||
        *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    std::tm fields{};
    fields.tm_year = *year - 1900;
    fields.tm_mon = *month - 1;
    fields.tm_mday = *day;
    fields.tm_hour = *hour;
    fields.tm_min = *minute;
    fields.tm_sec = *second;
    const std::time_t seconds = timegm(&fields);
    // timegm moves a day past the month's end into the next month: such a date is no date.
    if (seconds == static_cast<std::time_t>(-1) || fields.tm_mday != *day) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds);
}

void CastDisplay::writePlain(std::string_view text) {
    if (begun_ || text.empty()) {
        return;
    }
    if (!plainLast_ || events_.back().milliseconds != milliseconds_) {
        events_.push_back(CastEvent{milliseconds_, {}});
        plainLast_ = true;
    }
    std::string& bytes = events_.back().bytes;
    for (const char c : text) {
        if (c == '\n') {
            bytes += "\r\n";
        } else {
            bytes += printable(c);
        }
    }
}

void CastDisplay::beginScreen() { begun_ = true; }

void CastDisplay::present(const Screen& screen) {
    if (!begun_) {
        return;
    }
    events_.push_back(CastEvent{milliseconds_, screenBytes(shown_ ? &*shown_ : nullptr, screen)});
    plainLast_ = false;
    shown_ = screen;
}

}  // namespace quorb
