/*
 * Checks the escaping against a table of inputs and their exact outputs.
 */
#include "cli/markup_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorb {
namespace {

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotHold) {
    const std::string replacement = "\xEF\xBF\xBD";
    // The number of replacements shows how far each failure steps: the three bytes of a surrogate
    // do not decode and give three, while U+FFFE decodes, is then barred and gives one for its
    // three bytes. The explicit length in the nul row keeps the text after the zero byte.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"help", "help"},
        {"a<b & \"c\" 'd'>", "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;"},
        {"tithe ≥ 1, 10⁻⁴, \xF0\x9F\x8E\xB2", "tithe ≥ 1, 10⁻⁴, \xF0\x9F\x8E\xB2"},
        {"tab\tand line\n", "tab\tand line\n"},
        {"bell\x07", "bell" + replacement},
        {std::string("nul\0!", 5), "nul" + replacement + "!"},
        {"\xFF latin", replacement + " latin"},
        {"\x80", replacement},
        {"\xC0\xAF", replacement + replacement},                    // overlong '/'
        {"\xED\xA0\x80", replacement + replacement + replacement},  // a surrogate
        {"cut \xE2\x89", "cut " + replacement + replacement},
        {"\xEF\xBF\xBE", replacement},  // U+FFFE is no character
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(xmlText(text), escaped) << text;
    }
}

}  // namespace
}  // namespace quorb
