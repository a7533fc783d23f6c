/*
 * Checks how what ncurses' get_wch reports is turned into the game's keys. No screen is started:
 * cursesKey is called directly with a status and a value. One test pins chosen characters and key
 * codes to exact keys, the other sweeps the whole key-code range for the shape of the result.
 */
#include "terminal/curses_terminal.h"

#include <ncurses.h>

#include <gtest/gtest.h>

#include "terminal/key_decoder.h"

namespace quorb {
namespace {

TEST(CursesKey, GivesCharactersAndPcScanCodes) {
    struct Case {
        int status;
        std::uint32_t value;
        Key key;
    };
    // The status decides how the value is read, so Backspace appears both as characters (8 and 127
    // with OK) and as a key code (KEY_BACKSPACE with KEY_CODE_YES). Characters beyond ASCII, such
    // as 0xe9, give the unknown key.
    const Case cases[] = {
        {OK, 'y', "y"},
        {OK, 'R', "R"},
        {OK, '*', "*"},
        {OK, 13, "\r"},
        {OK, 10, "\r"},
        {OK, 9, "\t"},
        {OK, 8, "\b"},
        {OK, 127, "\b"},
        {OK, 27, "\x1b"},
        {OK, 0, scanKey(3)},
        {OK, 0xe9, KeyDecoder::unknownKey()},
        {OK, 0x20ac, KeyDecoder::unknownKey()},
        {KEY_CODE_YES, KEY_BACKSPACE, "\b"},
        {KEY_CODE_YES, KEY_ENTER, "\r"},
        {KEY_CODE_YES, KEY_UP, scanKey(72)},
        {KEY_CODE_YES, KEY_DOWN, scanKey(80)},
        {KEY_CODE_YES, KEY_LEFT, scanKey(75)},
        {KEY_CODE_YES, KEY_RIGHT, scanKey(77)},
        {KEY_CODE_YES, KEY_HOME, scanKey(71)},
        {KEY_CODE_YES, KEY_END, scanKey(79)},
        {KEY_CODE_YES, KEY_PPAGE, scanKey(73)},
        {KEY_CODE_YES, KEY_NPAGE, scanKey(81)},
        {KEY_CODE_YES, KEY_IC, scanKey(82)},
        {KEY_CODE_YES, KEY_DC, scanKey(83)},
        {KEY_CODE_YES, KEY_F(1), scanKey(59)},
        {KEY_CODE_YES, KEY_F(10), scanKey(68)},
        {KEY_CODE_YES, KEY_F(11), scanKey(133)},
        {KEY_CODE_YES, KEY_F(12), scanKey(134)},
        {KEY_CODE_YES, KEY_F(13), KeyDecoder::unknownKey()},
        {KEY_CODE_YES, KEY_MOUSE, KeyDecoder::unknownKey()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursesKey(c.status, c.value), c.key) << "value " << c.value;
    }
}

TEST(CursesKey, EveryKeyCodeGivesAKeyThatNoPrintableKeyEquals) {
    for (std::uint32_t code = KEY_MIN; code <= KEY_MAX; ++code) {
        const Key key = cursesKey(KEY_CODE_YES, code);
        if (key.size() == 1) {
            EXPECT_TRUE(key == "\b" || key == "\r") << code;
        } else {
            // Two characters with a leading NUL can't be confused with a typed character, which is
            // a key of size 1.
            EXPECT_EQ(key.size(), 2U);
            EXPECT_EQ(key[0], '\0');
        }
    }
}

}  // namespace
}  // namespace quorb
