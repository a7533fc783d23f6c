#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorb {

/// One character read from UTF-8 text: its code point and how many bytes it took.
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;  ///< 0 when the bytes were no well-formed sequence
};

/// The character whose UTF-8 sequence starts at text[at], at < text.size(); length 0 (and
/// code 0) when the bytes there are no well-formed sequence: a stray continuation byte, an
/// overlong form, a surrogate, a sequence cut short, or a code point past U+10FFFF.
Utf8Char decodeUtf8(std::string_view text, std::size_t at);

/// Appends a code point of at most U+10FFFF as UTF-8, in the shortest form.
void appendUtf8(std::string& text, char32_t code);

}  // namespace quorb
