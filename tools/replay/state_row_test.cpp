/*
 * Tests the row's text by itself, against whole expected rows, and then StateDisplay through the
 * screens that reach the display behind it. Shown ties a StateDisplay to a KeepingDisplay and to a
 * clock that is a plain number, so a test moves time by setting now and then calls due() or
 * present. Each StateDisplay test settles on one place for the row, feeds it pace states and
 * screens in turn, and compares the last screen kept, and often the number of screens, to tell a
 * redraw from silence.
 */
#include "replay/state_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/screen_dump.h"

namespace quorb {
namespace {

// A Speed is moved here by steps alone, so the wanted one is searched for by its text: first
// upwards, then back down for those slower than the start. The bound of 20 steps each way makes a
// text that is not found end in a failed expectation instead of an endless loop.
PaceState at(std::size_t position, std::size_t keys, std::string_view speed, bool paused) {
    PaceState state{position, keys, Speed(), paused};
    for (int i = 0; i < 20 && state.speed.text() != speed; ++i) {
        state.speed.faster();
    }
    for (int i = 0; i < 20 && state.speed.text() != speed; ++i) {
        state.speed.slower();
    }
    EXPECT_EQ(state.speed.text(), speed);
    return state;
}

// The left part of a row padded to where kStateKeys begins at the right of 80 columns.
std::string withKeys(const std::string& left) {
    // kStateKeys takes 38 columns, so left may have at most 42 characters; a longer one would wrap
    // the unsigned count of spaces.
    return left + std::string(80 - kStateKeys.size() - left.size(), ' ') + std::string(kStateKeys);
}

// 70 characters, more than the name's room in each case that uses it, so its start is always cut.
// The last 31 are the file name.
const std::string kLongName =
    "/home/someone/.local/state/quorb/games/20261224T042451Z-215-died.quorb";

// Each case gives the whole row, so spacing and cuts are tested along with the words. The widths
// step down through the layouts: keys at the right, no keys, no name, and at last fields or an end
// line cut at the right edge.
TEST(StateRow, NamesTheGameTheKeysTheSpeedAndPausedAndFitsItsWidth) {
    EXPECT_EQ(kStateKeys, "space pause  + - speed  . step  q quit");
    struct Case {
        std::string name;
        PaceState state;
        std::string ended;
        int width;
        std::string row;
    };
    const Case cases[] = {
        {"died.quorb", at(0, 47, "1x", false), "", 80, withKeys("died.quorb  key 0/47  1x")},
        {"died.quorb", at(12, 47, "1/16x", true), "", 80,
         withKeys("died.quorb  key 12/47  1/16x  paused")},
        {"rank 3 (--all)", at(47, 47, "64x", false), "", 80,
         withKeys("rank 3 (--all)  key 47/47  64x")},
        // Fourteen columns are left for a name beside 47 keys, ten beside 1940.
        {"abcdefghij.quo", at(1, 47, "2x", false), "", 80,
         withKeys("abcdefghij.quo  key 1/47  2x")},
        {"abcdefghijk.quo", at(1, 47, "2x", false), "", 80,
         withKeys("...efghijk.quo  key 1/47  2x")},
        {kLongName, at(1940, 1940, "64x", true), "", 80,
         withKeys("...d.quorb  key 1940/1940  64x  paused")},
        // What a file gives is shown made printable.
        {"bad\x1b[2J\xffname", at(3, 47, "1/2x", false), "", 80,
         withKeys("bad?[2J?name  key 3/47  1/2x")},
        // Too narrow for the keys: left out, and the name gets their room.
        {kLongName, at(3, 47, "1x", false), "", 60,
         "...20261224T042451Z-215-died.quorb  key 3/47  1x"},
        {"died.quorb", at(3, 47, "1x", true), "", 30, "...b  key 3/47  1x  paused"},
        {"died.quorb", at(3, 47, "1/4x", false), "", 20, "  key 3/47  1/4x"},
        {"died.quorb", at(3, 47, "1/4x", true), "", 16, "  key 3/47  1/4x"},
        // Once it has ended, the end line.
        {"died.quorb", at(47, 47, "1x", false), "replay ended: in step (47 keys)", 80,
         "died.quorb  replay ended: in step (47 keys)"},
        {kLongName, at(6, 1940, "1x", true), "replay ended: out of step at key 6 of 1940", 80,
         "...s/20261224T042451Z-215-died.quorb  replay ended: out of step at key 6 of 1940"},
        {"died.quorb", at(47, 47, "1x", false), "replay ended: in step (47 keys)", 36,
         "replay ended: in step (47 keys)"},
        {"died.quorb", at(47, 47, "1x", false), "replay ended: in step (47 keys)", 20,
         "replay ended: in ste"},
    };
    for (const Case& c : cases) {
        const std::string row = stateRowText(c.name, c.state, c.ended, c.width);
        EXPECT_EQ(row, c.row) << c.name << " in " << c.width;
        // Holds even where the fields alone are wider than the row: at width 16 the paused case
        // loses its "  paused" and nothing else.
        EXPECT_LE(row.size(), static_cast<std::size_t>(c.width));
    }
}

// The name's room is worked out from the number of keys, not from the position, speed or pause, so
// rows with the same total must agree in their name part. Seven digits are the limit in 80
// columns: the fields take 36, the gap and the keys 40, and the name gets the 4 that are its
// minimum. An eighth digit would drop the keys.
TEST(StateRow, TheNameKeepsItsLengthAndTheKeysTheirPlaceWhateverTheStateSays) {
    for (const std::size_t keys :
         {std::size_t{1}, std::size_t{47}, std::size_t{1940}, std::size_t{1234567}}) {
        const std::string first = stateRowText(kLongName, at(0, keys, "1x", false));
        // The fields begin with this gap and word, so all before it is the name as cut.
        const std::size_t nameEnd = first.find("  key ");
        ASSERT_NE(nameEnd, std::string::npos) << first;
        for (const std::string_view speed : {"1/16x", "1/2x", "1x", "64x"}) {
            for (const bool paused : {false, true}) {
                // The positions differ in their digits, as 0, 970 and 1940 do, which would shift
                // the name if its room followed the position.
                for (const std::size_t position : {std::size_t{0}, keys / 2, keys}) {
                    const std::string row =
                        stateRowText(kLongName, at(position, keys, speed, paused));
                    EXPECT_EQ(row.size(), 80U) << row;
                    EXPECT_EQ(row.substr(0, nameEnd), first.substr(0, nameEnd)) << row;
                    EXPECT_EQ(row.substr(80 - kStateKeys.size()), kStateKeys) << row;
                    EXPECT_NE(row.find(std::string(speed) + (paused ? "  paused" : "")),
                              std::string::npos)
                        << row;
                }
            }
        }
    }
}

// Keeps every screen it is given.
class KeepingDisplay : public Display {
  public:
    void writePlain(std::string_view text) override { plain += text; }
    void beginScreen() override { begun = true; }
    void present(const Screen& screen) override { screens.push_back(screen); }
    std::string plain;
    bool begun = false;
    std::vector<Screen> screens;
};

// A game's screen of `height` rows: a status row at the top and text to its bottom row.
Screen gameScreen(int height, std::string_view word) {
    Screen screen(height);
    screen.write("status");
    screen.markStatusRows(1);
    for (int r = 2; r <= height; ++r) {
        screen.setRow(r, std::string(word) + " " + std::to_string(r));
    }
    // The cursor is put on the game's bottom row, so that the test with a row below can see that
    // it stays there and does not move to the added one.
    screen.moveTo(height, 9);
    return screen;
}

int lastRow(const Screen& screen) { return screen.height(); }

// A StateDisplay with the display behind it and a clock set by hand. The clock captures this and
// the display refers to inner, so a copy would still use the first one's members; each test keeps
// its own in place.
struct Shown {
    explicit Shown(StatePlace place, StateDisplay::BottomRow bottomRow = lastRow)
        : display(inner, place, std::move(bottomRow), "died.quorb", [this] { return now; }) {}
    // Members are built in this order, and the StateDisplay reads the clock in its constructor
    // when its place is over, so now has to come before display. It starts at 0, which puts the
    // first end of the row's time at 2000.
    std::int64_t now = 0;
    KeepingDisplay inner;
    StateDisplay display;
};

// The row adds a line to the game's 25 and takes none of them, so the rows, the cursor and the
// status rows must come through unchanged.
TEST(StateDisplay, BelowTheGameTheRowIsShownAtAllTimesAndSaysTheEnd) {
    Shown shown(StatePlace::below);
    shown.display.writePlain("before\n");
    shown.display.beginScreen();
    EXPECT_EQ(shown.inner.plain, "before\n");
    EXPECT_TRUE(shown.inner.begun);
    shown.display.paced(at(0, 47, "1x", false), false);
    const Screen game = gameScreen(25, "game");
    shown.display.present(game);
    ASSERT_EQ(shown.inner.screens.size(), 1U);
    // This reference holds until the next present, when push_back may move the screens kept; the
    // checks on it come before that.
    const Screen& taller = shown.inner.screens.back();
    ASSERT_EQ(taller.height(), 26) << testing::dump(taller);
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(taller.row(r), game.row(r)) << r;
    }
    EXPECT_EQ(taller.row(26), withKeys("died.quorb  key 0/47  1x"));
    EXPECT_EQ(taller.cursorRow(), game.cursorRow());
    EXPECT_EQ(taller.cursorColumn(), game.cursorColumn());
    EXPECT_EQ(taller.statusRows(), 1);
    // A key handed over shows with the next screen; a control key at once, for good.
    shown.display.paced(at(1, 47, "1x", false), false);
    EXPECT_EQ(shown.inner.screens.size(), 1U);
    shown.now = 10;
    shown.display.paced(at(1, 47, "2x", true), true);
    ASSERT_EQ(shown.inner.screens.size(), 2U);
    EXPECT_EQ(shown.inner.screens.back().row(26), withKeys("died.quorb  key 1/47  2x  paused"));
    // The row below has no time to run out, so there is nothing to wait for, now or a minute
    // later.
    EXPECT_EQ(shown.display.due(), -1);
    shown.now = 60000;
    EXPECT_EQ(shown.display.due(), -1);
    EXPECT_EQ(shown.inner.screens.size(), 2U);
    shown.display.end("replay ended: in step (47 keys)");
    ASSERT_EQ(shown.inner.screens.size(), 3U);
    // The end row is not padded to the full width, so it is compared without its trailing blanks.
    EXPECT_EQ(shown.inner.screens.back().trimmedRow(26),
              "died.quorb  replay ended: in step (47 keys)");
    EXPECT_EQ(shown.inner.screens.back().trimmedRow(25), "game 25");
}

// Walks one display through its states in order; each step relies on the time and the screen left
// by the one before. The row stays while its time runs or the replay is paused, and the end line
// overrides both.
TEST(StateDisplay, OverTheGameTheRowShowsForAWhileAndWhilePausedThenTheGameIsAsDrawn) {
    Shown shown(StatePlace::over);
    shown.display.paced(at(0, 47, "1x", false), false);
    const Screen game = gameScreen(25, "game");
    const std::string row = withKeys("died.quorb  key 0/47  1x");
    // At the start, for kShownFor.
    shown.display.present(game);
    ASSERT_EQ(shown.inner.screens.size(), 1U);
    Screen covered = game;
    covered.setRow(25, row);
    EXPECT_EQ(shown.inner.screens.back(), covered) << testing::dump(shown.inner.screens.back());
    shown.now = 1999;
    EXPECT_EQ(shown.display.due(), 1);
    EXPECT_EQ(shown.inner.screens.size(), 1U);
    // The time counts as over at exactly 2000, and due() itself presents the game's screen again,
    // with no new screen from the game.
    shown.now = 2000;
    EXPECT_EQ(shown.display.due(), -1);
    ASSERT_EQ(shown.inner.screens.size(), 2U);
    EXPECT_EQ(shown.inner.screens.back(), game) << "the game's screen, exactly";
    // The game's screens pass as drawn meanwhile.
    const Screen next = gameScreen(25, "next");
    shown.display.present(next);
    EXPECT_EQ(shown.inner.screens.back(), next);
    // A control key: over the screen again, for kShownFor from then.
    shown.now = 3000;
    shown.display.paced(at(0, 47, "2x", false), true);
    EXPECT_EQ(shown.inner.screens.back().trimmedRow(25), withKeys("died.quorb  key 0/47  2x"));
    EXPECT_EQ(shown.display.due(), StateDisplay::kShownFor);
    shown.now = 5000;
    EXPECT_EQ(shown.display.due(), -1);
    EXPECT_EQ(shown.inner.screens.back(), next);
    // Paused: there for as long as it lasts, past kShownFor.
    shown.now = 6000;
    shown.display.paced(at(0, 47, "2x", true), true);
    // The time set at 6000 ran out at 8000, but the pause alone keeps the row, so due() clears the
    // time without drawing.
    shown.now = 9000;
    const std::size_t count = shown.inner.screens.size();
    EXPECT_EQ(shown.display.due(), -1);
    EXPECT_EQ(shown.inner.screens.size(), count) << "nothing to draw again";
    shown.display.present(game);
    EXPECT_EQ(shown.inner.screens.back().row(25), withKeys("died.quorb  key 0/47  2x  paused"));
    // Leaving the pause is a control key too: the row stays for another 2000, from 9000 to 11000.
    shown.display.paced(at(0, 47, "2x", false), true);
    shown.now = 11000;
    EXPECT_EQ(shown.display.due(), -1);
    EXPECT_EQ(shown.inner.screens.back(), game);
    // A screen drawn once its time is over shows without the row.
    shown.now = 12000;
    shown.display.paced(at(0, 47, "2x", false), true);
    // The time ran out at 14000 and due() was not asked since, so present has to notice it by
    // itself.
    shown.now = 14500;
    shown.display.present(next);
    EXPECT_EQ(shown.inner.screens.back(), next);
    // The end: the game's last screen as drawn, even while paused.
    shown.display.paced(at(47, 47, "2x", true), true);
    // The pause is still on and the time was just set anew; the end must put an end to both, or
    // the row would stay and due() would go on counting.
    shown.display.end("replay ended: in step (47 keys)");
    EXPECT_EQ(shown.inner.screens.back(), next);
    EXPECT_EQ(shown.display.due(), -1);
}

TEST(StateDisplay, OverTheGameItCoversTheRowTheTerminalShowsAtItsBottom) {
    Shown shown(StatePlace::over, [](const Screen& /*screen*/) { return 10; });
    // No screen has come yet, so this draws nothing, but the state is kept and appears with the
    // first one.
    shown.display.paced(at(5, 47, "1x", true), true);
    const Screen game = gameScreen(25, "game");
    shown.display.present(game);
    Screen covered = game;
    covered.setRow(10, withKeys("died.quorb  key 5/47  1x  paused"));
    EXPECT_EQ(shown.inner.screens.back(), covered) << testing::dump(shown.inner.screens.back());
}

TEST(StateDisplay, WithNoPlaceForTheRowEveryScreenPassesAsDrawn) {
    Shown shown(StatePlace::none);
    shown.display.paced(at(0, 47, "1x", false), false);
    const Screen game = gameScreen(25, "game");
    shown.display.present(game);
    // A control key and the end would each draw again in the other places; here the count stays at
    // the one screen presented.
    shown.display.paced(at(0, 47, "2x", true), true);
    shown.display.end("replay ended: in step (47 keys)");
    EXPECT_EQ(shown.display.due(), -1);
    ASSERT_EQ(shown.inner.screens.size(), 1U);
    EXPECT_EQ(shown.inner.screens.back(), game);
}

}  // namespace
}  // namespace quorb
