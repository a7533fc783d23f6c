/*
 * Splits terminal bytes into keys, one for each successful call of next(). feed() appends to
 * buffer_; next() asks keyLength() how many bytes at the front form a key, translates exactly
 * those and erases them, so a sequence may arrive in pieces. A length of 0 means that the sequence
 * could still grow, and next() then gives nothing until more bytes are fed, or until finish() or
 * expire() lets it be decoded as cut off.
 */
#include "terminal/key_decoder.h"

#include <array>
#include <cstdint>

namespace quorb {

namespace {

constexpr char kEscape = '\x1b';

// PC scan codes of the keys without a character.
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kPageUp = 73;
constexpr std::uint8_t kPageDown = 81;
constexpr std::uint8_t kInsert = 82;
constexpr std::uint8_t kDelete = 83;
constexpr std::uint8_t kBackTab = 15;
constexpr std::uint8_t kCtrlAt = 3;  // the PC gives NUL 3 for Ctrl-@, which sends a NUL byte
// Indexed by the function key's number, so entry 0 is only a filler. The codes are not one run:
// F10 is 68, but F11 is 133.
constexpr std::array<std::uint8_t, 13> kFunction{0,  59, 60, 61, 62,  63, 64,
                                                 65, 66, 67, 68, 133, 134};

// Accepts the parameter bytes (0x30 to 0x3f, such as digits and ';') as well as the intermediate
// bytes (0x20 to 0x2f) that may stand before the final one.
bool isParameter(char c) { return c >= 0x20 && c <= 0x3f; }
bool isFinal(char c) { return c >= 0x40 && c <= 0x7e; }

// Keys of "ESC [ final" and "ESC O final", where the two forms share a letter.
std::optional<Key> letterKey(char final) {
    switch (final) {
        case 'A':
            return scanKey(kUp);
        case 'B':
            return scanKey(kDown);
        case 'C':
            return scanKey(kRight);
        case 'D':
            return scanKey(kLeft);
        case 'H':
            return scanKey(kHome);
        case 'F':
            return scanKey(kEnd);
        default:
            return std::nullopt;
    }
}

// "ESC [ number ~": the editing keys (xterm, tmux, rxvt, linux) and rxvt's F1-F5.
Key tildeKey(std::string_view number) {
    struct Entry {
        std::string_view number;
        std::uint8_t scanCode;
    };
    // The numbers have gaps at 16 and 22, so a key can't be computed from its number: "15" is F5
    // but "17" is F6.
    static constexpr std::array<Entry, 20> kTable{{
        {"1", kHome},         {"2", kInsert},        {"3", kDelete},        {"4", kEnd},
        {"5", kPageUp},       {"6", kPageDown},      {"7", kHome},          {"8", kEnd},
        {"11", kFunction[1]}, {"12", kFunction[2]},  {"13", kFunction[3]},  {"14", kFunction[4]},
        {"15", kFunction[5]}, {"17", kFunction[6]},  {"18", kFunction[7]},  {"19", kFunction[8]},
        {"20", kFunction[9]}, {"21", kFunction[10]}, {"23", kFunction[11]}, {"24", kFunction[12]},
    }};
    for (const Entry& entry : kTable) {
        if (entry.number == number) {
            return scanKey(entry.scanCode);
        }
    }
    return KeyDecoder::unknownKey();
}

Key csiKey(std::string_view parameters, char final) {
    if (final == '~') {
        return tildeKey(parameters);
    }
    if (!parameters.empty()) {
        return KeyDecoder::unknownKey();  // a modified key (Ctrl-Up is "1;5A") has no code here
    }
    if (final == 'Z') {
        return scanKey(kBackTab);
    }
    return letterKey(final).value_or(KeyDecoder::unknownKey());
}

Key ss3Key(char final) {
    // 'P' to 'S' are F1 to F4: 'R' - 'P' + 1 is 3, which gives F3's code 61.
    if (final >= 'P' && final <= 'S') {
        return scanKey(kFunction[static_cast<std::size_t>(final - 'P') + 1]);
    }
    if (final == 'M') {
        return Key(1, '\r');  // the keypad's Enter in application mode
    }
    return letterKey(final).value_or(KeyDecoder::unknownKey());
}

Key singleByteKey(char c) {
    switch (c) {
        case '\n':
        case '\r':
            return Key(1, '\r');
        case '\x7f':
        case '\b':
            return Key(1, '\b');
        case '\0':
            return scanKey(kCtrlAt);
        default:
            return Key(1, c);
    }
}

// Bytes a UTF-8 character with this lead byte has in all; 1 for a stray byte.
std::size_t utf8Length(unsigned char lead) {
    // 0xc0, 0xc1 and 0xf5 to 0xff can't begin a UTF-8 character, so they count as stray, as does a
    // continuation byte without a lead.
    if (lead >= 0xc2 && lead <= 0xdf) {
        return 2;
    }
    if (lead >= 0xe0 && lead <= 0xef) {
        return 3;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        return 4;
    }
    return 1;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0U) == 0x80U; }

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    if (finished_ || bytes.empty()) {
        return;
    }
    buffer_.append(bytes);
    // An expiry concerns only the bytes that were waiting then; with new ones the decoder waits
    // for a whole sequence again.
    expired_ = false;
}

void KeyDecoder::finish() { finished_ = true; }

void KeyDecoder::expire() {
    if (!buffer_.empty()) {
        expired_ = true;
    }
}

// buffer_ must not be empty, which next() checks first. With cutOff set the result is at least 1,
// so next() can't stall on leftover bytes.
std::size_t KeyDecoder::keyLength(bool cutOff) const {
    const auto lead = static_cast<unsigned char>(buffer_[0]);
    if (lead >= 0x80) {
        const std::size_t length = utf8Length(lead);
        std::size_t used = 1;
        while (used < length && used < buffer_.size() && isContinuation(buffer_[used])) {
            ++used;
        }
        // E2 82 at the end of the buffer is 2 bytes of 3 and waits. C3 followed by 'q' stops at 1
        // with a byte behind it, so the broken character is one key and 'q' is read afresh.
        const bool more = used < length && used == buffer_.size();
        return more && !cutOff ? 0 : used;
    }
    if (buffer_[0] != kEscape) {
        return 1;
    }
    // An escape sequence. Cut off or malformed, the Escape stands alone and what follows
    // is read afresh, as a terminal does when its escape delay runs out.
    if (buffer_.size() < 2) {
        return cutOff ? 1 : 0;
    }
    if (buffer_[1] == 'O') {
        if (buffer_.size() < 3) {
            return cutOff ? 1 : 0;
        }
        return isFinal(buffer_[2]) ? 3 : 1;
    }
    if (buffer_[1] != '[') {
        return 1;
    }
    if (buffer_.size() >= 3 && buffer_[2] == '[') {  // the linux console's F1-F5
        if (buffer_.size() < 4) {
            return cutOff ? 1 : 0;
        }
        return isFinal(buffer_[3]) ? 4 : 1;
    }
    // A final byte at index 15 still completes a sequence of 16 bytes. Without one in the first
    // 16, the Escape is given alone instead of waiting further.
    for (std::size_t i = 2; i < buffer_.size() && i < kMaxSequence; ++i) {
        if (isFinal(buffer_[i])) {
            return i + 1;
        }
        if (!isParameter(buffer_[i])) {
            return 1;
        }
    }
    if (buffer_.size() >= kMaxSequence) {
        return 1;
    }
    return cutOff ? 1 : 0;
}

std::optional<Key> KeyDecoder::next() {
    if (buffer_.empty()) {
        return std::nullopt;
    }
    const std::size_t length = keyLength(finished_ || expired_);
    if (length == 0) {
        return std::nullopt;
    }
    // A view into buffer_, so the key has to be built before the erase below.
    const std::string_view bytes = std::string_view(buffer_).substr(0, length);
    Key key;
    if (static_cast<unsigned char>(bytes[0]) >= 0x80) {
        key = unknownKey();
    } else if (length == 1) {
        key = singleByteKey(bytes[0]);
    } else if (bytes[1] == 'O') {
        key = ss3Key(bytes[2]);
    } else if (bytes[2] == '[') {
        key = bytes[3] >= 'A' && bytes[3] <= 'E'
                  ? scanKey(kFunction[static_cast<std::size_t>(bytes[3] - 'A') + 1])
                  : unknownKey();
    } else {
        // For "ESC [ 24 ~" the length is 5: the parameters are the 2 bytes from index 2, "24", and
        // the final byte is '~'.
        key = csiKey(bytes.substr(2, length - 3), bytes[length - 1]);
    }
    buffer_.erase(0, length);
    // The expiry lasts until all the bytes it covered are used. Two expired Escapes come out as
    // two keys, the second only because the mark is still set.
    if (buffer_.empty()) {
        expired_ = false;
    }
    return key;
}

}  // namespace quorb
