/*
 * Builds the quoted string byte by byte, so that the result is plain ASCII.
 */
#include "cli/json_string.h"

#include <array>
#include <cstdio>

namespace quorb {

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        // Where char is signed, byte 200 would be negative, pass the test for control bytes and be
        // escaped instead of replaced.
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

}  // namespace quorb
