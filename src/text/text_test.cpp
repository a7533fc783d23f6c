#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/printable.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

TEST(WholeNumber, TakesPlainDigitsWithinTheRangeOnly) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> value;
    };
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
    EXPECT_EQ(wholeNumber<std::int32_t>("-5", -10, 10), -5);
    EXPECT_EQ(wholeNumber<std::int32_t>("-11", -10, 10), std::nullopt);
    EXPECT_EQ(wholeNumber<std::uint32_t>("4294967295"), 4294967295U);
    EXPECT_EQ(wholeNumber<std::uint32_t>("4294967296"), std::nullopt);
    EXPECT_EQ(wholeNumber<std::uint32_t>("-0"), std::nullopt);
}

TEST(WholeNumber, HexadecimalDigitsOfEitherCase) {
    EXPECT_EQ(hexNumber<std::uint32_t>("ff00ff00"), 0xff00ff00U);
    EXPECT_EQ(hexNumber<std::uint32_t>("FF"), 0xffU);
    EXPECT_EQ(hexNumber<std::uint32_t>("1ffffffff"), std::nullopt);
    EXPECT_EQ(hexNumber<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(hexNumber<std::uint32_t>("g"), std::nullopt);
    EXPECT_EQ(hexNumber<std::uint32_t>(""), std::nullopt);
}

TEST(Printable, ShowsOnlyPrintableAscii) {
    EXPECT_EQ(printable("plain text ~"), "plain text ~");
    EXPECT_EQ(printable("\x1b[2Jgone\n\t\x7f\xc3\xa9"), "?[2Jgone?????");
    EXPECT_EQ(printable(std::string_view("a\0b", 3)), "a?b");
}

}  // namespace
}  // namespace quorb
