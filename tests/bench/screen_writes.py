#!/usr/bin/env python3
"""What quorb sends to a terminal: bytes and write() calls per key wait, and for a whole game.

Plays one seeded game in a pseudo-terminal under strace, typing the next key only once the
program is blocked waiting for it (so no key is ever typed ahead), and prints the figures,
with those of the game's recording (kept in a scratch folder, never the home folder).
It measures; it passes or fails nothing. Needs strace and Linux's /proc.

    python3 tests/bench/screen_writes.py build/quorb            # QUORB_SEED=1 quorb -pk -al
    python3 tests/bench/screen_writes.py build/quorb --seed 7 --rows 40 -- -p s
"""

import argparse
import fcntl
import os
import re
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

# System calls a process blocks in while it waits for a key (x86-64 and aarch64 numbers).
WAITS = {
    "x86_64": {0: "read", 7: "poll", 23: "select", 270: "pselect6", 271: "ppoll"},
    "aarch64": {63: "read", 72: "pselect6", 73: "ppoll"},
}

# strace -y names each descriptor's file: "123 write(3</dev/pts/4>, ""..., 80) = 80".
TRACE_LINE = re.compile(r"^(\d+)\s+(\w+)\((\d+)<([^>]*)>,.*\)\s+=\s+(-?\d+)")


def traced_program(tracer, program):
    """The process id of program run by the tracer, or None until it runs (strace forks
    short-lived helpers of its own first)."""
    try:
        with open(f"/proc/{tracer}/task/{tracer}/children") as f:
            children = f.read().split()
    except OSError:
        return None
    for child in children:
        try:
            if os.path.samefile(f"/proc/{child}/exe", program):
                return int(child)
        except OSError:
            pass
    return None


def waiting_for_key(pid, calls):
    """True when pid is asleep in one of the calls that wait for input."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{pid}/syscall") as f:
            fields = f.read().split()
    except OSError:
        return False
    if state != "S" or not fields or not fields[0].isdigit():
        return False
    number = int(fields[0])
    if number not in calls:
        return False
    # A read waits for a key only on standard input.
    return calls[number] != "read" or int(fields[1], 16) == 0


def read_calls(pid):
    """How many read() calls pid has made so far, or None."""
    try:
        with open(f"/proc/{pid}/io") as f:
            for line in f:
                if line.startswith("syscr:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def play(args, trace_path, scratch):
    """Runs the game to its end; returns the bytes the terminal received and the keys typed."""
    master, slave = os.openpty()
    terminal = os.ttyname(slave)
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", args.rows, args.columns, 0, 0))
    env = dict(os.environ, TERM=args.term, QUORB_SEED=str(args.seed), HOME=scratch,
               XDG_STATE_HOME=os.path.join(scratch, "state"),
               XDG_DATA_HOME=os.path.join(scratch, "data"))
    env.pop("QUORB_RECORD", None)
    env.pop("COLUMNS", None)
    env.pop("LINES", None)

    def become_session_leader():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    tracer = subprocess.Popen(
        ["strace", "-f", "-qq", "-y", "-s", "0", "-e", "trace=read,write,writev,pwrite64",
         "-e", "signal=none", "-o", trace_path, "--", args.program, *args.options],
        stdin=slave, stdout=slave, stderr=slave, env=env, preexec_fn=become_session_leader)
    os.close(slave)
    calls = WAITS.get(os.uname().machine)
    if calls is None:
        sys.exit(f"screen_writes: no system call table for {os.uname().machine}")

    received = 0
    typed = 0
    game = None
    reads_at_last_key = None
    deadline = time.monotonic() + args.timeout
    while True:
        if time.monotonic() > deadline:
            tracer.kill()
            sys.exit("screen_writes: the game did not end in time")
        ready, _, _ = select.select([master], [], [], 0.002)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: every slave side is closed, the game has ended
                break
            if not chunk:
                break
            received += len(chunk)
            continue
        if tracer.poll() is not None:
            continue  # read what is left until the slave side reports its close
        if game is None:
            game = traced_program(tracer.pid, args.program)
            continue
        # The last key must have been read before a wait counts as the next one.
        reads = read_calls(game)
        if reads_at_last_key is not None and (reads is None or reads <= reads_at_last_key):
            continue
        if waiting_for_key(game, calls):
            key = args.keys[typed % len(args.keys)]
            reads_at_last_key = read_calls(game)
            os.write(master, key.encode())
            typed += 1
    tracer.wait()
    os.close(master)
    return received, typed, terminal


def figures(trace_path, terminal):
    """Writes to the terminal between key reads, from the trace: [(bytes, calls)] per wait,
    the same for what follows the last key, and [(bytes, calls)] per wait to the recording."""
    waits = []
    recorded = []
    written = calls = 0
    record_bytes = record_calls = 0
    with open(trace_path) as f:
        for line in f:
            match = TRACE_LINE.match(line)
            if not match:
                continue
            name, path, result = match.group(2), match.group(4), int(match.group(5))
            if "/quorb/games/" in path and name != "read":
                record_bytes += max(result, 0)
                record_calls += 1
                continue
            if path != terminal:
                continue
            if name == "read" and result > 0:
                waits.append((written, calls))
                recorded.append((record_bytes, record_calls))
                written = calls = 0
                record_bytes = record_calls = 0
            elif name != "read":
                written += max(result, 0)
                calls += 1
    return waits, (written, calls), recorded


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("options", nargs="*", default=["-pk", "-al"])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keys", default="in", help="keys typed in turn, one per wait")
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--columns", type=int, default=80)
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--timeout", type=float, default=600)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        trace_path = os.path.join(scratch, "trace")
        received, typed, terminal = play(args, trace_path, scratch)
        waits, end, recorded = figures(trace_path, terminal)

    if not waits:
        sys.exit("screen_writes: the program never read a key")
    wrote = [(b, c) for b, c in waits if b > 0]
    total = sum(b for b, _ in waits) + end[0]
    calls = sum(c for _, c in waits) + end[1]

    def spread(values):
        return f"median {statistics.median(values):g}, max {max(values)}" if values else "none"

    print(f"QUORB_SEED={args.seed} {os.path.basename(args.program)} {' '.join(args.options)}"
          f" at {args.columns}x{args.rows}, TERM={args.term}, keys \"{args.keys}\" in turn")
    print(f"  key waits                    {len(waits)} ({typed} keys typed), "
          f"{len(wrote)} after a screen that changed")
    print(f"  write() calls per key wait   {spread([c for _, c in waits])}")
    print(f"    where the screen changed   {spread([c for _, c in wrote])}")
    print(f"  bytes per key wait           {spread([b for b, _ in waits])}")
    print(f"    where the screen changed   {spread([b for b, _ in wrote])}")
    print(f"  after the last key           {end[0]} bytes in {end[1]} write() calls")
    print(f"  whole game                   {total} bytes in {calls} write() calls "
          f"({received} bytes reached the terminal)")
    # The first wait's writes are the recording's header; from the second on, one key each.
    keyed = recorded[1:]
    print(f"  recording: write() calls     {spread([c for _, c in keyed])} per key wait "
          f"after the first")
    print(f"  recording: bytes             {spread([b for b, _ in keyed])} per key wait")

if __name__ == "__main__":
    main()
