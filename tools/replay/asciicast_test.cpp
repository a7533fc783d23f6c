/*
 * Checks the bytes made for screens, the events a display gathers and the text of the finished
 * file. Short cases compare exact bytes. A small terminal model replays the events of a played
 * session and compares its rows and cursor with each screen presented, which shows that sending
 * only the changed rows loses nothing.
 */
#include "replay/asciicast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/session.h"

namespace quorb {
namespace {

// Just enough of a terminal to follow what screenBytes sends: cursor placement, the two
// erases, and text with the wait at the last column that real terminals have.
class MiniTerminal {
  public:
    explicit MiniTerminal(int height)
        : height_(height), rows_(static_cast<std::size_t>(height), std::string(80, ' ')) {}

    // Rows and columns count from 1 here, as in the cursor sequences, and the stored rows from 0.
    // A failed ASSERT leaves only this method, so the caller's own comparison still runs.
    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\x1b') {
                ASSERT_GE(bytes[i], ' ') << "a control byte in the text";
                // Column 81 stands for the wait after the last cell is filled: the wrap happens
                // only when another character arrives, not when the row becomes full.
                if (column_ > 80) {
                    column_ = 1;
                    row_ = std::min(row_ + 1, height_);  // no test screen scrolls
                }
                rows_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] =
                    bytes[i];
                ++column_;
                continue;
            }
            ASSERT_EQ(bytes.at(i + 1), '[');
            // The sequence ends at its first H, J or K, and what lies before that is its
            // arguments: "4;80" for a move, "2" for the full clear, nothing for an erase.
            const std::size_t end = bytes.find_first_of("HJK", i + 2);
            ASSERT_NE(end, std::string_view::npos);
            const std::string arguments(bytes.substr(i + 2, end - i - 2));
            switch (bytes[end]) {
                case 'H': {
                    const std::size_t semicolon = arguments.find(';');
                    // A bare H goes to the top left corner; otherwise both numbers must be there,
                    // so "4;80" gives row 4, column 80.
                    row_ = arguments.empty() ? 1 : std::stoi(arguments.substr(0, semicolon));
                    column_ = arguments.empty() ? 1 : std::stoi(arguments.substr(semicolon + 1));
                    break;
                }
                case 'J':
                    ASSERT_EQ(arguments, "2");
                    std::fill(rows_.begin(), rows_.end(), std::string(80, ' '));
                    break;
                default:
                    ASSERT_EQ(arguments, "");
                    ASSERT_LE(column_, 80) << "an erase at the last column takes its cell";
                    // From column 3 this blanks 78 cells, starting at index 2, so the cell under
                    // the cursor goes too.
                    rows_[static_cast<std::size_t>(row_ - 1)].replace(
                        static_cast<std::size_t>(column_ - 1),
                        static_cast<std::size_t>(81 - column_),
                        static_cast<std::size_t>(81 - column_), ' ');
                    break;
            }
            // Stops on the sequence's last byte; the loop's own step then moves past it.
            i = end;
        }
    }
    bool shows(const Screen& screen) const {
        for (int r = 1; r <= screen.height(); ++r) {
            if (rows_[static_cast<std::size_t>(r - 1)] != screen.row(r)) {
                return false;
            }
        }
        // The cursor must match as well, so a right picture with a misplaced cursor still fails.
        return row_ == screen.cursorRow() && column_ == screen.cursorColumn();
    }

  private:
    int height_;
    int row_ = 1;
    int column_ = 1;
    std::vector<std::string> rows_;
};

TEST(ScreenBytes, DrawsAFreshScreenAndThenOnlyTheRowsThatChanged) {
    Screen screen(5);
    screen.write("Hello");
    screen.moveTo(3, 2);
    screen.write("x");
    // Row 2 is blank and is skipped. Row 3 is sent from column 1 with its leading blank, though x
    // was written at column 2.
    EXPECT_EQ(screenBytes(nullptr, screen), "\x1b[H\x1b[2J\x1b[1;1HHello\x1b[3;1H x\x1b[3;3H");
    Screen next = screen;
    next.moveTo(3, 1);
    next.write("yy");
    next.moveTo(5, 1);
    // Only row 3 differs: "yy" replaces " x", the rest of the row is erased, and the last move
    // puts the cursor on row 5.
    EXPECT_EQ(screenBytes(&screen, next), "\x1b[3;1Hyy\x1b[K\x1b[5;1H");
    EXPECT_EQ(screenBytes(&next, next), "\x1b[5;1H");  // nothing changed: the cursor alone
    Screen cleared(5);
    // Rows 1 and 3 lost their text, so each is sent as a move and an erase with no characters
    // between.
    EXPECT_EQ(screenBytes(&next, cleared), "\x1b[1;1H\x1b[K\x1b[3;1H\x1b[K\x1b[1;1H");
    // Another height is another terminal: drawn afresh.
    EXPECT_EQ(screenBytes(&next, Screen(6)), "\x1b[H\x1b[2J\x1b[1;1H");
}

TEST(ScreenBytes, AFullRowIsNotErasedAndOddBytesAreSentAsQuestionMarks) {
    Screen before(4);
    Screen screen(4);
    // Fills row 1 to its last column, so the text written next starts on row 2. The full row must
    // come without an erase, which would take its last cell.
    screen.write(std::string(80, '='));
    screen.write("a\x1b\x7f\xc3");
    screen.moveTo(4, 80);
    const std::string bytes = screenBytes(&before, screen);
    EXPECT_EQ(bytes, "\x1b[1;1H" + std::string(80, '=') + "\x1b[2;1Ha???\x1b[K\x1b[4;80H");
    MiniTerminal terminal(4);
    terminal.feed(bytes);
    // Built with question marks, since the odd bytes of the first screen were replaced before they
    // were sent.
    Screen shown(4);  // what reached the terminal
    shown.write(std::string(80, '=') + "a???");
    shown.moveTo(4, 80);
    EXPECT_TRUE(terminal.shows(shown));
}

// Keeps every screen presented, as the display below it gets them.
class KeptScreens : public Display {
  public:
    explicit KeptScreens(Display& inner) : inner_(inner) {}
    void writePlain(std::string_view text) override { inner_.writePlain(text); }
    void beginScreen() override { inner_.beginScreen(); }
    void present(const Screen& screen) override {
        // Copied on each call, so that screens from earlier in the game can still be compared
        // after the display has moved on.
        screens.push_back(screen);
        inner_.present(screen);
    }
    std::vector<Screen> screens;

  private:
    Display& inner_;
};

// Answers every wait with the first key offered, the 'n' of a yes/no question excepted, and
// with a space where any key goes; enough keys for a whole game.
class FirstOffered : public KeySource {
  public:
    std::optional<Key> nextKey(std::string_view validKeys) override {
        // The first 4000 calls get a key and later ones none, which bounds the length of the game.
        if (++count_ > 4000) {
            return std::nullopt;
        }
        if (validKeys.empty()) {
            return Key(" ");
        }
        // An 'n' wins wherever it stands among the valid keys; without one, the first key is
        // taken.
        return Key(1, validKeys.find('n') != std::string_view::npos ? 'n' : validKeys.front());
    }

  private:
    int count_ = 0;
};

TEST(CastDisplay, EachEventBringsTheTerminalToTheScreenPresented) {
    for (const int height : {25, 40}) {
        CastDisplay cast;
        KeptScreens kept(cast);
        FirstOffered keys;
        SessionSetup setup;
        setup.seed = 280;
        setup.height = height;
        setup.display = &kept;
        GameSession session(keys, std::move(setup));
        session.play();  // until the keys run out: the screens so far are enough
        ASSERT_GT(kept.screens.size(), 20U);
        // Equal counts let one index pair an event with its screen. Plain text before the first
        // clear would add an event without a screen, and a screen presented before it would add no
        // event.
        ASSERT_EQ(cast.events().size(), kept.screens.size());
        // One terminal takes all the events without a reset, so a changed row that was left out
        // stays wrong on it and fails the comparison.
        MiniTerminal terminal(height);
        for (std::size_t i = 0; i < kept.screens.size(); ++i) {
            terminal.feed(cast.events()[i].bytes);
            ASSERT_TRUE(terminal.shows(kept.screens[i]))
                << "screen " << i << " at height " << height;
        }
    }
}

TEST(CastDisplay, PlainTextGoesOutWithCarriageReturnsAtTheTimeSet) {
    CastDisplay cast;
    cast.setTime(0);
    cast.writePlain("Usage: quorb");
    cast.writePlain("\n");
    cast.writePlain("two\n");
    // The three writes before this share time 0 and become one event; the new time makes the next
    // write start another.
    cast.setTime(1500);
    cast.writePlain("later\x01\n");
    Screen screen(4);
    cast.present(screen);  // before the first clear-screen: nothing to show
    cast.beginScreen();
    cast.writePlain("not plain any more");
    cast.setTime(2000);
    screen.write("A");
    cast.present(screen);
    // The same screen again still makes an event, holding just the cursor move.
    cast.present(screen);
    EXPECT_EQ(cast.events(), (std::vector<CastEvent>{{0, "Usage: quorb\r\ntwo\r\n"},
                                                     {1500, "later?\r\n"},
                                                     {2000, "\x1b[H\x1b[2J\x1b[1;1HA\x1b[1;2H"},
                                                     {2000, "\x1b[1;2H"}}));
}

TEST(CastDisplay, WritesLinesBelowTheLastScreenAsAProgramAfterItsScreen) {
    const std::vector<std::string> lines = {"This game's seed was 3.", "quorb '\x1b[2J'"};
    const std::string written = "This game's seed was 3.\r\nquorb '?[2J'\r\n";
    Screen partly(4);
    partly.write("one\n\ntwo");
    // The cursor is put back on row 1 to show that the lines are placed by the last row with text,
    // here row 3, and not by the cursor.
    partly.moveTo(1, 1);
    Screen full(4);
    full.write("1\n2\n3\n4");
    struct Case {
        const Screen* shown;  // nullptr: only plain text was shown
        std::string bytes;
    };
    // With no row of text, the lines start at the top with no line break first.
    const Screen blank(4);
    const Case cases[] = {
        {&partly, "\x1b[3;1H\r\n" + written},  // on the row below the last that is not blank
        {&full, "\x1b[4;1H\r\n" + written},    // the bottom row: the terminal scrolls
        {&blank, "\x1b[1;1H" + written},
        {nullptr, written},
    };
    for (const Case& c : cases) {
        CastDisplay cast;
        cast.writePlain("Usage: quorb\n");
        if (c.shown != nullptr) {
            cast.beginScreen();
            cast.setTime(700);
            cast.present(*c.shown);
        }
        EXPECT_EQ(cast.lastTime(), c.shown != nullptr ? 700U : 0U);
        cast.setTime(1700);
        cast.writeLines({});
        cast.writeLines(lines);
        // The plain text, the screen if there is one, and the lines make one event each; the empty
        // call adds none.
        ASSERT_EQ(cast.events().size(), c.shown != nullptr ? 3U : 2U);
        EXPECT_EQ(cast.events().back(), (CastEvent{1700, c.bytes}));
        EXPECT_EQ(cast.lastTime(), 1700U);
    }
}

TEST(AsciicastText, WritesTheHeaderLineAndOneLinePerEvent) {
    const CastHeader header{80, 40, 1798086291, "quorb: \"Ra\", died"};
    EXPECT_EQ(asciicastText(header, {{0, "a\r\n"}, {1005, "\x1b[H"}, {123456, "b"}}),
              "{\"version\": 2, \"width\": 80, \"height\": 40, \"timestamp\": 1798086291, "
              "\"title\": \"quorb: \\\"Ra\\\", died\"}\n"
              "[0.000, \"o\", \"a\\u000d\\u000a\"]\n"
              "[1.005, \"o\", \"\\u001b[H\"]\n"
              "[123.456, \"o\", \"b\"]\n");
}

}  // namespace
}  // namespace quorb
