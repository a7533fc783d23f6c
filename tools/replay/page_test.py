"""quorb-replay --html, seen in a real browser: headless Chromium.

Usage: page_test.py QUORB-REPLAY QUORB

A game is played with quorb through a pipe (a seed, arguments, keys) and recorded; its page
is opened in Chromium, which must play it with the player built in: the player's terminal
comes to the game's own last screen (the status rows' rule of 79 dashes among it), with the
seed's line and the command that plays the same game below it. A second page, of the same
recording given arguments that are markup and script, must play as well, show them as text
and run none of them.

The page is read while it plays through Chromium's DevTools protocol on a pipe, polled until
the terminal shows what is expected or a deadline passes: the player draws in animation
frames, which a --dump-dom under --virtual-time-budget does not wait for (the dump missed the
last screen in most tries). Exits 77 (skipped) only where Chromium is not installed.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from chromium import Browser, chromium_or_skip, finish  # noqa: E402

BROWSER = chromium_or_skip()
REPLAY, QUORB = sys.argv[1:3]
DEADLINE = 60  # seconds for a page to show what it must, on a loaded machine
SEED = 29018
ARGUMENTS = ["-p", "k"]
KEYS = "hgy" + "q" * 30  # to a prompt, with room below the last screen
RULE = "-" * 79
INJECTED = ["</script><script>window.injected=1</script>", "<img src=x onerror=window.injected=2>"]
FAILURES = []

# What the test reads of the page: the player's terminal rows, and what could show a script
# that the page did not mean to run.
READ_PAGE = """JSON.stringify({
  rows: Array.from(document.querySelectorAll(".ap-term-text .ap-line"),
                   line => line.textContent.replace(/\\s+$/, "")),
  title: document.title,
  scripts: document.scripts.length,
  images: document.images.length,
  injected: window.injected === undefined ? null : window.injected,
  closing: (document.getElementById("closing") || {}).textContent
})"""


def fail(what):
    FAILURES.append(what)


def read(browser, session):
    return json.loads(browser.evaluate(session, READ_PAGE))


def until_rows(browser, session, wanted):
    """Reads the page until its terminal rows, trailing blank rows dropped, are `wanted`."""
    end = time.monotonic() + DEADLINE
    while True:
        page = read(browser, session)
        rows = page["rows"]
        while rows and not rows[-1]:
            rows.pop()
        if rows == wanted or time.monotonic() > end:
            return page, rows
        time.sleep(0.1)


def play_and_record(work):
    """The game's screens through a pipe, and its recording."""
    recording = os.path.join(work, "game.quorb")
    env = dict(os.environ, QUORB_SEED=str(SEED), QUORB_RECORD=recording)
    game = subprocess.run([QUORB] + ARGUMENTS, input=KEYS.encode(), capture_output=True,
                          env=env, check=False, timeout=DEADLINE)
    screens = game.stdout.decode("ascii").split("\f\n")
    last = screens[-1].rstrip("\n").split("\n")
    return recording, last


def make_page(work, recording, name, status):
    page = os.path.join(work, name + ".html")
    run = subprocess.run([REPLAY, "--html", page, recording], capture_output=True, check=False,
                         timeout=DEADLINE)
    if run.returncode != status:
        fail(f"{name}: --html exited {run.returncode}, not {status}: {run.stderr.decode()}")
    return page


def expected_rows(last, arguments, height=25):
    closing = [f"This game's seed was {SEED}.",
               " ".join([f"Play the same game: QUORB_SEED={SEED} quorb"] + arguments)]
    return (last + closing + [""])[-height:][:-1], closing


def check_game(browser, work, recording, last):
    page_file = make_page(work, recording, "game", 0)
    wanted, closing = expected_rows(last, ARGUMENTS)
    if RULE not in wanted:
        fail("the game's last screen has no rule of 79 dashes to look for:\n" + "\n".join(wanted))
    page, rows = until_rows(browser, browser.open("file://" + page_file), wanted)
    if rows != wanted:
        fail("the player's terminal never showed the game's last screen and closing lines:\n"
             + "\n".join(rows) + "\n--- expected:\n" + "\n".join(wanted))
    cast = subprocess.run([REPLAY, "--cast", "-", recording], capture_output=True, check=False,
                          timeout=DEADLINE)
    title = json.loads(cast.stdout.decode("ascii").split("\n", 1)[0])["title"]
    if page["title"] != title or f", seed {SEED} (tithe " not in title:
        fail(f"the page's title is {page['title']!r}, the cast's {title!r}")
    if page.get("closing") != "\n".join(closing) + "\n":
        fail(f"the closing lines below the player are {page.get('closing')!r}")


def escaped(argument):
    """An argument as a recording's line holds it: a blank, a backslash and bytes beyond
    printable ASCII as \\xHH."""
    return "".join(c if 32 < ord(c) < 127 and c != "\\" else f"\\x{ord(c):02x}" for c in argument)


def check_injection(browser, work, recording):
    """The recording given arguments of markup: its page shows them, and runs nothing of them."""
    with open(recording, encoding="ascii") as text:
        lines = text.read().splitlines(keepends=True)
    at = next(i for i, line in enumerate(lines) if line.startswith("seed "))
    hostile = os.path.join(work, "hostile.quorb")
    with open(hostile, "w", encoding="ascii") as out:
        out.writelines(lines[:at] + [f"argument {escaped(a)}\n" for a in INJECTED] + lines[at:])
    # quorb refuses such arguments, so the replay goes out of step: the page is written all
    # the same, with the usage text on its terminal.
    page_file = make_page(work, hostile, "hostile", 1)
    quoted = ARGUMENTS + ["'" + a + "'" for a in INJECTED]
    command = " ".join([f"Play the same game: QUORB_SEED={SEED} quorb"] + quoted)
    # The terminal wraps the command at its 80 columns.
    wrapped = [command[i:i + 80].rstrip() for i in range(0, len(command), 80)]
    session = browser.open("file://" + page_file)
    end = time.monotonic() + DEADLINE
    while True:
        page = read(browser, session)
        rows = page["rows"]
        shown = any(rows[i:i + len(wrapped)] == wrapped for i in range(len(rows)))
        if shown or time.monotonic() > end:
            break
        time.sleep(0.1)
    if not shown:
        fail("the hostile page's terminal never showed its command:\n" + "\n".join(rows))
    if page["injected"] is not None:
        fail(f"the hostile page ran a script of the recording's: window.injected = {page['injected']}")
    if page["scripts"] != 3 or page["images"] != 0:
        fail(f"the hostile page has {page['scripts']} scripts and {page['images']} images, "
             "not its own 3 and none")
    if command not in page.get("closing", ""):
        fail(f"the hostile page's closing lines are {page.get('closing')!r}")


def main():
    with tempfile.TemporaryDirectory() as work:
        # Nothing that runs here reads or writes the real home folder.
        for name in [k for k in os.environ if k.startswith("QUORB_")]:
            del os.environ[name]
        os.environ.update(HOME=work, XDG_STATE_HOME=work + "/state", XDG_DATA_HOME=work + "/data")
        recording, last = play_and_record(work)
        browser = Browser(BROWSER, work, DEADLINE)
        try:
            check_game(browser, work, recording, last)
            check_injection(browser, work, recording)
        except (RuntimeError, OSError) as problem:
            fail(f"Chromium: {problem}")
        finally:
            browser.close()
        if FAILURES:
            print("--- Chromium's log (last lines):\n" + browser.log_tail())
    finish(FAILURES, f"Chromium ({BROWSER}) played the page of seed {SEED} to its last screen and "
           "ran nothing of a hostile recording's")


main()
