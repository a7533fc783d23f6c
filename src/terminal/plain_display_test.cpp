/*
 * Checks what PlainDisplay writes, first through a Console with scripted keys, then by calling it
 * directly. String streams show the exact text and that an unchanged screen is not repeated;
 * /dev/full shows that a failed flush reaches the caller as OutputFailed.
 */
#include "terminal/plain_display.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <sstream>

#include "console/console.h"
#include "console/output.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/scripted_keys.h"
#include "terminal/fd_output.h"

namespace quorb {
namespace {

TEST(PlainDisplay, WritesLinesBeforeTheFirstClearThenFormFeedScreensOnlyWhenChanged) {
    std::ostringstream out;
    PlainDisplay display(out);
    ScriptedKeys keys{"a", "b", "c", "d"};
    Console console(keys, 25, &display);
    printText(console, "Invalid value \"x\" for -a", Line::end);
    console.present();  // there is no screen to show before the first clear
    EXPECT_EQ(out.str(), "Invalid value \"x\" for -a\n");

    clearScreen(console);
    printText(console, "Title   ", Line::end);
    printText(console, "", Line::end);
    printText(console, "Question? ");
    waitKey(console);
    moveCursor(console, 1, 1);  // the cursor alone makes no new screen
    waitKey(console);
    // Written at the cursor's new place, the X replaces the T of "Title"; the text now differs, so
    // a second screen follows.
    printText(console, "X");
    waitKey(console);
    // An empty screen differs from the last one and is written as the form feed line alone. The
    // present after the wait finds the same text and adds nothing.
    clearScreen(console);
    waitKey(console);
    console.present();
    EXPECT_EQ(out.str(),
              "Invalid value \"x\" for -a\n"
              "\f\nTitle\n\nQuestion?\n"
              "\f\nXitle\n\nQuestion?\n"
              "\f\n");
}

TEST(PlainDisplay, AFirstScreenIsWrittenEvenWhenBlank) {
    std::ostringstream out;
    PlainDisplay display(out);
    display.beginScreen();
    // Before the first present lastWritten_ holds no value, which differs even from an empty text.
    // The second blank screen equals the first and is skipped.
    display.present(Screen(25));
    display.present(Screen(25));
    EXPECT_EQ(out.str(), "\f\n");
}

TEST(PlainDisplay, AScreenThatCannotBeWrittenStopsTheGame) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    FdOutput buffer(full);
    std::ostream out(&buffer);
    PlainDisplay display(out);
    display.beginScreen();
    Screen screen(25);
    screen.write("Title");
    try {
        // The text stays in FdOutput's buffer until present() flushes, so the write fails inside
        // this call.
        display.present(screen);
        ADD_FAILURE() << "the failed write went unnoticed";
    } catch (const OutputFailed& failed) {
        EXPECT_EQ(failed.error(), ENOSPC);
    }
    close(full);
}

}  // namespace
}  // namespace quorb
