/*
 * Checks the text helpers with tables of edge cases: number parsing, printable masking, UTF-8 both
 * ways and line splitting. What appendUtf8 writes is read back with decodeUtf8, so the two are
 * held to the same rules. The splitter gets each text in pieces of every size, and the expected
 * lines must not depend on the cut.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/lines.h"
#include "text/printable.h"
#include "text/utf8.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

TEST(WholeNumber, TakesPlainDigitsWithinTheRangeOnly) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> value;
    };
    // An empty {} stands for std::nullopt. Leading zeros pass, but a sign, a blank, a trailing
    // character or a value too big for 64 bits does not.
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"007", 7},
        {"100", 100},
        {"101", {}},
        {"-1", {}},
        {"+1", {}},
        {"", {}},
        {" 1", {}},
        {"1 ", {}},
        {"1x", {}},
        {"0x10", {}},
        {"99999999999999999999", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeNumber<std::int64_t>(c.text, 0, 100), c.value) << c.text;
    }
    // A lowest below 0 lets the '-' through to the parser; the range is checked afterwards, and
    // -11 falls just outside it.
    EXPECT_EQ(wholeNumber<std::int32_t>("-5", -10, 10), -5);
    EXPECT_EQ(wholeNumber<std::int32_t>("-11", -10, 10), std::nullopt);
    // With the default limits the type's own maximum passes, and one more makes from_chars report
    // overflow.
    EXPECT_EQ(wholeNumber<std::uint32_t>("4294967295"), 4294967295U);
    EXPECT_EQ(wholeNumber<std::uint32_t>("4294967296"), std::nullopt);
    // The value 0 would be in range, but the '-' is refused before parsing because an unsigned
    // type has nothing below 0.
    EXPECT_EQ(wholeNumber<std::uint32_t>("-0"), std::nullopt);
}

TEST(WholeNumber, HexadecimalDigitsOfEitherCase) {
    EXPECT_EQ(hexNumber<std::uint32_t>("ff00ff00"), 0xff00ff00U);
    EXPECT_EQ(hexNumber<std::uint32_t>("FF"), 0xffU);
    // Nine digits need 33 bits, one more than the type has.
    EXPECT_EQ(hexNumber<std::uint32_t>("1ffffffff"), std::nullopt);
    EXPECT_EQ(hexNumber<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(hexNumber<std::uint32_t>("g"), std::nullopt);
    EXPECT_EQ(hexNumber<std::uint32_t>(""), std::nullopt);
}

TEST(Printable, ShowsOnlyPrintableAscii) {
    EXPECT_EQ(printable("plain text ~"), "plain text ~");
    // Six bytes are masked: ESC, newline, tab, DEL and both bytes of one UTF-8 character. The
    // "[2J" after the ESC is plain ASCII and stays.
    EXPECT_EQ(printable("\x1b[2Jgone\n\t\x7f\xc3\xa9"), "?[2Jgone?????");
    // The explicit length keeps the NUL in the view; a view made from the literal alone would end
    // before it.
    EXPECT_EQ(printable(std::string_view("a\0b", 3)), "a?b");
}

TEST(Utf8, DecodesWellFormedSequencesAndRefusesTheRest) {
    struct Case {
        std::string_view text;
        char32_t code;
        std::size_t length;  // 0: not a well-formed sequence
    };
    // The overlong, surrogate and past-U+10FFFF rows have correct lead and continuation marks, so
    // only the final check on the value can refuse them.
    const Case cases[] = {
        {"a", U'a', 1},
        {std::string_view("\0", 1), 0, 1},
        {"\x7f", 0x7f, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xC3\xA9!", 0xe9, 2},       // the rest of the text is not read
        {"\xE2\x89\xA5", 0x2265, 3},  // '≥'
        {"\xEF\xBF\xBD", 0xfffd, 3},
        {"\xF0\x9F\x8E\xB2", 0x1f3b2, 4},
        {"\xF4\x8F\xBF\xBF", 0x10ffff, 4},
        {"\x80", 0, 0},  // a continuation byte alone
        {"\xBF\x80", 0, 0},
        {"\xFF", 0, 0},                  // no lead byte
        {"\xF8\x88\x80\x80\x80", 0, 0},  // five bytes
        {"\xC0\xAF", 0, 0},              // overlong '/'
        {"\xE0\x80\xAF", 0, 0},
        {"\xF0\x80\x80\xAF", 0, 0},
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xE2\x89", 0, 0},          // cut short
        {"\xE2\x89\x41", 0, 0},      // not continued
    };
    for (const Case& c : cases) {
        const Utf8Char read = decodeUtf8(c.text, 0);
        EXPECT_EQ(read.length, c.length) << c.text;
        EXPECT_EQ(read.code, c.code) << c.text;
    }
    EXPECT_EQ(decodeUtf8("ab\xC3\xA9", 2).code, 0xe9U) << "read where asked";
}

TEST(Utf8, WritesEachCodePointInItsShortestFormAndReadsItBack) {
    // The values stand on both sides of each change of length: 0x7f and 0x80, 0x7ff and 0x800,
    // 0xffff and 0x10000.
    const std::pair<char32_t, std::string_view> cases[] = {
        {U'a', "a"},
        {0x7f, "\x7f"},
        {0x80, "\xC2\x80"},
        {0x7ff, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xfffd, "\xEF\xBF\xBD"},
        {0xffff, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10ffff, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [code, bytes] : cases) {
        // The byte already there shows that appendUtf8 adds to the text, and makes the read back
        // start at index 1.
        std::string text = "x";
        appendUtf8(text, code);
        EXPECT_EQ(text.substr(1), bytes) << static_cast<std::uint32_t>(code);
        const Utf8Char read = decodeUtf8(text, 1);
        EXPECT_EQ(read.code, code);
        EXPECT_EQ(read.length, bytes.size());
    }
}

TEST(LineSplitter, GivesTheSameLinesHoweverTheTextIsCut) {
    struct Line {
        std::string text;
        bool tooLong;
        bool operator==(const Line&) const = default;
    };
    struct Case {
        std::string text;
        std::vector<Line> lines;
    };
    // The limit is 5 bytes. "12345\r\n" fits because its '\r' goes, while "123456" is one byte
    // over and comes out cut. The "x" after the 13-digit line checks that the too-long mark does
    // not carry over.
    const std::vector<Case> cases = {
        {"", {}},
        {"a\nb\n", {{"a", false}, {"b", false}}},
        {"a\r\nb\r\n", {{"a", false}, {"b", false}}},           // CR LF
        {"a\n\nb", {{"a", false}, {"", false}, {"b", false}}},  // the last without its end
        {"a\r\r\n", {{"a\r", false}}},                          // only one '\r' is the end's
        {"12345\n123456\n12345\r\n", {{"12345", false}, {"12345", true}, {"12345", false}}},
        {"1234567890123\nx", {{"12345", true}, {"x", false}}},
    };
    for (const Case& c : cases) {
        // Going one past the size gives even the empty text a run. At piece 1 each "\r\n" is split
        // between two calls; at the text's full size one call brings it all.
        for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
            std::vector<Line> got;
            LineSplitter splitter(5, [&got](std::string_view line, bool tooLong) {
                // The line is copied because the splitter clears its buffer after the call.
                got.push_back({std::string(line), tooLong});
            });
            for (std::size_t at = 0; at < c.text.size(); at += piece) {
                splitter.feed(std::string_view(c.text).substr(at, piece));
            }
            splitter.finish();
            EXPECT_EQ(got, c.lines) << c.text << " in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace quorb
