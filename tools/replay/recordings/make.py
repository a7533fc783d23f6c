#!/usr/bin/env python3
"""Makes the recordings that quorb-replay's tests check, with the game itself.

Usage: make.py QUORB FOLDER

Each game is played with QUORB_SEED and QUORB_RECORD set, its keys a pattern repeated: at a
prompt the game skips every key it does not take, so "hgy" answers every prayer with help,
every plea for a sign with a gift and every question with yes, whatever order they come in.
Most are fed through a pipe (plain mode, all keys at once); two are typed into a pseudo-
terminal of the given size, one key every KEY_GAP seconds, so that their keys have real
times and the screen model takes the terminal's height. Run it again after a change of the
game's version or of a rule that is meant to change the games: the replays check both.
"""

import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

KEY_GAP = 0.15

# name, seed, arguments, keys, how (pipe or rows of a terminal), the ending it must reach
GAMES = [
    ("died", 1, [], "hgy" * 200, 25, "died"),
    ("quit", 4, [], "y" + "in" * 3000, "pipe", "quit"),
    ("left", 2, [], "hgy" * 15 + "q" * 100, "pipe", "left"),
    ("offered", 655, [], "hgy" * 4000, "pipe", "offered"),
    ("smiting", 2, [], "y" + "sn" * 1000, "pipe", "died"),
    ("debug", 5, ["-D"], "y" + "in" * 3000, "pipe", "quit"),
    ("tall", 4, [], "y" + "in" * 300, 40, "quit"),
]


def environment(home, seed, file):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUORB_")}
    env.update(HOME=home, XDG_STATE_HOME=home + "/state", XDG_DATA_HOME=home + "/data",
               QUORB_SEED=str(seed), QUORB_RECORD=file, TERM="xterm")
    return env


def through_pipe(quorb, arguments, keys, env):
    subprocess.run([quorb] + arguments, input=keys.encode(), env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def on_terminal(quorb, arguments, keys, env, rows):
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
        os.execve(quorb, [quorb] + arguments, env)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
    sent = 0
    next_key = time.monotonic() + 0.5
    while True:
        timeout = max(0.0, next_key - time.monotonic())
        ready, _, _ = select.select([master], [], [], timeout)
        if ready:
            try:
                if not os.read(master, 65536):
                    break
            except OSError:
                break  # the game ended and the terminal with it
        elif sent < len(keys):
            os.write(master, keys[sent].encode())
            sent += 1
            next_key = time.monotonic() + KEY_GAP
    os.waitpid(pid, 0)
    os.close(master)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make.py QUORB FOLDER")
    quorb, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as home:
        for name, seed, arguments, keys, how, ending in GAMES:
            file = os.path.join(folder, name + ".quorb")
            env = environment(home, seed, file)
            if how == "pipe":
                through_pipe(quorb, arguments, keys, env)
            else:
                on_terminal(quorb, arguments, keys, env, how)
            with open(file, encoding="ascii") as recording:
                last = recording.read().splitlines()[-1]
            if not last.startswith("outcome " + ending + " "):
                sys.exit(f"{name}: ended as {last!r}, not {ending}")
            print(f"{file}: {last}")


main()
