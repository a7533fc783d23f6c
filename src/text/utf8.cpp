/*
 * Reads and writes single code points as UTF-8. decodeUtf8 takes the length from the lead byte,
 * gathers six bits from each byte after it, and then judges the value. A failure has length 0, so
 * a caller stepping through text by length must move on by itself.
 */
#include "text/utf8.h"

#include <array>

namespace quorb {

Utf8Char decodeUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // The lead byte's marks, the payload bits it keeps, and the least code point of that
    // length, for two, three and four bytes.
    struct Form {
        unsigned mask;
        unsigned marks;
        char32_t least;
    };
    static constexpr std::array<Form, 3> kForms{
        {{0xe0, 0xc0, 0x80}, {0xf0, 0xe0, 0x800}, {0xf8, 0xf0, 0x10000}}};
    std::size_t length = 0;
    for (std::size_t form = 0; form < kForms.size() && length == 0; ++form) {
        if ((lead & kForms[form].mask) == kForms[form].marks) {
            length = form + 2;
        }
    }
    // A stray continuation byte or one from 0xf8 up matches no form and leaves length 0. The
    // bounds test must precede the loop, which reads text[at + i] unchecked.
    if (length == 0 || at + length > text.size()) {
        return {};
    }
    const Form& form = kForms[length - 2];
    // The bits outside the mask are payload: 0xc3 leaves 3, and a following 0xa9 makes it 3 << 6 |
    // 0x29 = 0xe9.
    char32_t code = lead & ~form.mask & 0xffU;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) {
            return {};
        }
        code = (code << 6) | (next & 0x3fU);
    }
    // A value below least is overlong: C0 AF gives 0x2f, under the 0x80 where two bytes begin.
    if (code < form.least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return {};
    }
    return {code, length};
}

void appendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xc0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        // For example, 0x2265 gives E2 89 A5.
        text += static_cast<char>(0xe0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    }
}

}  // namespace quorb
