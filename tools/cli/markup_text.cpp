/*
 * Escapes text one decoded character at a time: what fails to decode or is barred from XML is
 * replaced first, and the five markup characters are then written as entities.
 */
#include "cli/markup_text.h"

#include "text/utf8.h"

namespace quorb {

namespace {
constexpr char32_t kReplacement = 0xfffd;

bool allowedInXml(char32_t code) {
    return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff) ||
           (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
}
}  // namespace

std::string xmlText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char read = decodeUtf8(text, at);
        // A length of 0 means nothing could be decoded. Stepping on by one byte keeps the loop
        // moving and gives each bad byte its own replacement, so the two bytes C0 AF yield two.
        at += read.length == 0 ? 1 : read.length;
        const char32_t code =
            read.length == 0 || !allowedInXml(read.code) ? kReplacement : read.code;
        switch (code) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                appendUtf8(escaped, code);
        }
    }
    return escaped;
}

}  // namespace quorb
