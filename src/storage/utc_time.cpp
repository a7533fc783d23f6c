/*
 * Turns clock times and counts of seconds into one fixed UTC spelling and back, and handles a
 * compact form of it. Reading goes in two steps: the text must first match a shape character by
 * character, and only then are its numbers taken out and checked as a date. The compact form is
 * checked by putting its marks back and asking the same reader, so both forms accept the same
 * dates.
 */
#include "storage/utc_time.h"

#include <ctime>

#include "text/whole_number.h"

namespace quorb {

namespace {
// A 'd' stands for any digit; every other character stands for itself.
constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";

bool hasShape(std::string_view text, std::string_view shape) {
    // Equal lengths also keep the index into shape below in range.
    if (text.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

int field(std::string_view text, std::size_t at, std::size_t count) {
    // Call only after hasShape has matched: the result is dereferenced without a test.
    return *wholeNumber<int>(text.substr(at, count));  // the shape holds only digits there
}

// The clock's time points count nanoseconds, which end in 2262: seconds go on to 9999.
std::string textOfSeconds(std::time_t seconds) {
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // The usual text takes 20 characters and a terminating null. strftime returns 0 when the text
    // does not fit, and the buffer must not be read then.
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) {
        return "1970-01-01T00:00:00Z";
    }
    return text;
}
}  // namespace

std::string utcText(std::chrono::system_clock::time_point time) {
    return textOfSeconds(std::chrono::system_clock::to_time_t(time));
}

bool isUtcTime(std::string_view text) { return utcSeconds(text).has_value(); }

std::optional<std::int64_t> utcSeconds(std::string_view text) {
    if (!hasShape(text, kShape)) {
        return std::nullopt;
    }
    const int year = field(text, 0, 4);
    const int month = field(text, 5, 2);
    const int day = field(text, 8, 2);
    const int hour = field(text, 11, 2);
    const int minute = field(text, 14, 2);
    const int second = field(text, 17, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60) {
        return std::nullopt;
    }
    std::tm fields{};
    // tm counts years from 1900 and months from 0: December 2026 is 126 and 11.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // Reads the fields as UTC, where mktime would take local time, and writes the normalized date
    // back into them. 2026-02-30 comes back as 2 March, so tm_mday is 2 and not 30.
    const std::time_t seconds = timegm(&fields);
    // timegm moves a day past the month's end into the next month: such a date is no date.
    if (seconds == static_cast<std::time_t>(-1) || fields.tm_mday != day) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds);
}

std::string utcDay(std::string_view text) {
    // substr takes what there is of a shorter text, and hasShape then refuses it by length. Only
    // the shape is checked, so a day such as 2026-99-99 passes.
    const std::string_view day = text.substr(0, 10);
    return hasShape(day, kShape.substr(0, 10)) ? std::string(day) : std::string("?");
}

std::string compactUtc(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '-' && c != ':') {
            out += c;
        }
    }
    return out;
}

bool isCompactUtc(std::string_view text) {
    constexpr std::string_view kCompactShape = "ddddddddTddddddZ";
    if (!hasShape(text, kCompactShape)) {
        return false;
    }
    // For 20261224T042451Z the pieces are 2026, 12, 24T04, 24 and 51Z, which join into
    // 2026-12-24T04:24:51Z.
    std::string spelled(text.substr(0, 4));
    spelled += '-';
    spelled += text.substr(4, 2);
    spelled += '-';
    spelled += text.substr(6, 5);
    spelled += ':';
    spelled += text.substr(11, 2);
    spelled += ':';
    spelled += text.substr(13);
    return isUtcTime(spelled);
}

std::optional<std::string> utcTextOfSeconds(std::string_view seconds) {
    // Up to the last second of 9999, which the time's four digits of year can say.
    constexpr std::int64_t kLatest = 253402300799;
    const std::optional<std::int64_t> value = wholeNumber<std::int64_t>(seconds, 0, kLatest);
    if (!value) {
        return std::nullopt;
    }
    return textOfSeconds(static_cast<std::time_t>(*value));
}

}  // namespace quorb
