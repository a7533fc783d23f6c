"""quorb-replay --cast, seen through a terminal emulator (pyte) and asciinema itself.

Usage: cast_test.py QUORB-REPLAY QUORB RECORDINGS

For each recording: the cast is an asciicast version 2 file of the recording's size, date,
god and seed; its events come at the recorded times with long waits cut to 2 seconds; and its
screens, as a terminal shows them, are the game's own: those the game writes to a pipe
given the recording's seed and keys (or, for a recording of another height than the pipe's
25 rows, those quorb-replay writes to a pipe from the game's screen model). The last screen
and the one at the first question are checked apart, so that a failure says where. A second
after the last screen, the closing lines (the seed and the command that plays the same game)
come below it, as lines come after a program has left its screen. `asciinema cat` must read
the cast and bring a terminal to the same end.
Exits 77 (skipped) where pyte or asciinema is missing.
"""

import datetime
import json
import os
import pty
import shutil
import subprocess
import sys
import tempfile

try:
    import pyte
except ImportError:
    print("SKIP: pyte is not installed (apt-get install python3-pyte)")
    sys.exit(77)
if shutil.which("asciinema") is None:
    print("SKIP: asciinema is not installed (apt-get install asciinema)")
    sys.exit(77)

REPLAY, QUORB, RECORDINGS = sys.argv[1:4]
FAILURES = []


def fail(name, what):
    FAILURES.append(f"{name}: {what}")


def header_fields(path):
    fields = {}
    arguments = []
    keys = []
    with open(path, encoding="ascii") as recording:
        for line in recording:
            words = line.split()
            if words[0] == "argument":
                arguments.append(words[1])
            elif words[0] == "key":
                keys.append((int(words[1]), bytes.fromhex(words[2])))
            else:
                fields[words[0]] = words[1:]
    return fields, arguments, keys


def shown(screen):
    """The screen's text as quorb's plain output writes it: no trailing blanks or rows."""
    rows = [row.rstrip() for row in screen.display]
    while rows and not rows[-1]:
        rows.pop()
    return "\n".join(rows)


def terminal_screens(events, height):
    """The distinct screens a terminal shows, one after another, after each cast event."""
    screen = pyte.Screen(80, height)
    stream = pyte.Stream(screen)
    screens = []
    for _, _, data in events:
        stream.feed(data)
        text = shown(screen)
        if not screens or screens[-1] != text:
            screens.append(text)
    return screen, screens


def plain_screens(output):
    """The screens of plain output: after each form feed line."""
    chunks = output.split("\f\n")
    return [chunk[:-1] if chunk.endswith("\n") else chunk for chunk in chunks[1:]]


def asciinema_cat(cast):
    """What `asciinema cat` writes; it wants a terminal, so it gets a pseudo-terminal."""
    pid, master = pty.fork()
    if pid == 0:
        os.execvp("asciinema", ["asciinema", "cat", cast])
    output = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    os.close(master)
    return os.waitstatus_to_exitcode(status), output


def check(name, work, recording):
    fields, arguments, keys = header_fields(recording)
    height = int(fields["height"][0])
    cast = os.path.join(work, name + ".cast")
    run = subprocess.run([REPLAY, "--cast", cast, recording], capture_output=True, check=False)
    if run.returncode != 0:
        return fail(name, f"--cast exited {run.returncode}: {run.stderr.decode()}")
    with open(cast, encoding="utf-8") as text:
        lines = text.read().splitlines()
    header = json.loads(lines[0])
    events = [json.loads(line) for line in lines[1:]]

    started = datetime.datetime.strptime(fields["started"][0], "%Y-%m-%dT%H:%M:%SZ")
    expected = {"version": 2, "width": 80, "height": height,
                "timestamp": int(started.replace(tzinfo=datetime.timezone.utc).timestamp())}
    for key, value in expected.items():
        if header.get(key) != value:
            fail(name, f"header {key} is {header.get(key)!r}, not {value!r}")
    outcome = fields["outcome"][0]
    seed = fields["seed"][0]
    if not header.get("title", "").startswith("quorb: ") or (
            {"died": "died", "quit": "gave up", "left": "left", "offered": "Amulet"}[outcome]
            not in header["title"]):
        fail(name, f"the title {header.get('title')!r} does not say how it ended ({outcome})")
    if f", seed {seed} (tithe " not in header.get("title", ""):
        fail(name, f"the title {header.get('title')!r} does not give the seed {seed}")
    closing = events.pop()

    # The times: from 0, never back, no wait over 2 s, the last one that of the last key
    # with every wait cut.
    times = [event[0] for event in events]
    cut, before, at = [], 0, 0
    for milliseconds, _ in keys:
        at += min(max(milliseconds - before, 0), 2000)
        before = max(before, milliseconds)
        cut.append(at)
    if any(later < earlier for earlier, later in zip(times, times[1:])):
        fail(name, "an event's time goes back")
    if any(later - earlier > 2.0005 for earlier, later in zip([0] + times, times)):
        fail(name, "a wait of more than 2 s")
    if abs(times[-1] - cut[-1] / 1000) > 0.0005:
        fail(name, f"the last screen at {times[-1]}, not {cut[-1] / 1000}")
    if abs(closing[0] - times[-1] - 1.0) > 0.0005:
        fail(name, f"the closing lines at {closing[0]}, not a second after the last screen")
    if any(event[1] != "o" or not isinstance(event[2], str) for event in events):
        fail(name, "an event that is not output")

    terminal, screens = terminal_screens(events, height)

    # What the game shows for the same recording.
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUORB_")}
    env.update(HOME=work, XDG_STATE_HOME=work + "/state", XDG_DATA_HOME=work + "/data")
    if height == 25:
        env["QUORB_SEED"] = fields["seed"][0]
        game = subprocess.run([QUORB] + arguments, input=b"".join(key for _, key in keys),
                              capture_output=True, env=env, check=False)
    else:
        game = subprocess.run([REPLAY, recording], input=b"+" * 6, capture_output=True, env=env,
                              check=False)
    own = plain_screens(game.stdout.decode("ascii"))
    if not own:
        return fail(name, "the game showed no screen")
    if screens[-1] != own[-1]:
        fail(name, "the last screen differs from the game's:\n" + screens[-1] + "\n---\n" + own[-1])
    question = next((i for i, s in enumerate(own) if "[ynq]" in s or "[yn]" in s), None)
    if question is None or question >= len(screens) or screens[question] != own[question]:
        fail(name, "the screen at the first question differs from the game's")
    if screens != own:
        first = next((i for i, (a, b) in enumerate(zip(screens, own)) if a != b),
                     min(len(screens), len(own)))
        fail(name, f"{len(screens)} screens, the game {len(own)}; they part at screen {first}")
    row, column = terminal.cursor.y + 1, terminal.cursor.x + 1
    if not 1 <= row <= height or not 1 <= column <= 80:
        fail(name, f"the cursor ends off the screen, at {row},{column}")

    # The closing lines below the last screen; the terminal scrolls when they pass its bottom.
    lines = [f"This game's seed was {seed}.",
             " ".join([f"Play the same game: QUORB_SEED={seed} quorb"] + arguments)]
    pyte.Stream(terminal).feed(closing[2])
    ended = "\n".join((screens[-1].split("\n") + lines + [""])[-height:]).rstrip("\n")
    if shown(terminal) != ended:
        fail(name, "the closing lines are not below the last screen:\n" + shown(terminal))

    status, output = asciinema_cat(cast)
    if status != 0:
        return fail(name, f"asciinema cat exited {status}: {output[-300:]!r}")
    replayed = pyte.Screen(80, height)
    pyte.ByteStream(replayed).feed(output)
    if shown(replayed) != ended:
        fail(name, "asciinema cat does not end on the cast's closing lines")
    return None


def main():
    names = sorted(f[:-6] for f in os.listdir(RECORDINGS) if f.endswith(".quorb"))
    with tempfile.TemporaryDirectory() as work:
        for name in names:
            check(name, work, os.path.join(RECORDINGS, name + ".quorb"))
        # The same game played ten times as slowly, so that some waits pass 2 s: the times
        # are no part of a replay's check, and the cast must cut them.
        slow = os.path.join(work, "slow.quorb")
        with open(os.path.join(RECORDINGS, "died.quorb"), encoding="ascii") as source, \
                open(slow, "w", encoding="ascii") as out:
            for line in source:
                words = line.split()
                if words[0] == "key":
                    words[1] = str(int(words[1]) * 10)
                out.write(" ".join(words) + "\n")
        check("slow", work, slow)
        names.append("slow")
    for failure in FAILURES:
        print("FAIL:", failure)
    if not FAILURES:
        print(f"checked the casts of {len(names)} recordings: {', '.join(names)}")
    sys.exit(1 if FAILURES else 0)


main()
