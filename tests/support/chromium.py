"""Headless Chromium for the tests that look at a page or a picture in a real browser.

    from chromium import Browser, chromium_or_skip, finish

chromium_or_skip() gives the browser's path, or prints why there is none and exits 77, the
code the CMake tests mark as skipped. Browser starts it with a profile of its own in a
temporary folder and speaks its DevTools protocol on a pipe (fds 3 and 4): nothing listens
on a port, and nothing is fetched from the network.
"""

import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import time

SKIP = 77


def chromium():
    """Debian's chromium, or another distribution's chromium-browser; None without it."""
    return next((shutil.which(name) for name in ("chromium", "chromium-browser")
                 if shutil.which(name)), None)


def finish(failures, passed):
    """Prints each of the failures found, or what passed when there is none, and exits with
    the status the test gives."""
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(passed)
    sys.exit(1 if failures else 0)


def chromium_or_skip():
    found = chromium()
    if found is None:
        print("SKIP: Chromium is not installed (apt-get install chromium)")
        sys.exit(SKIP)
    return found


class Browser:
    """Headless Chromium driven through its DevTools protocol on a pipe."""

    def __init__(self, path, work, deadline):
        self.deadline = deadline
        commands_read, self.commands = os.pipe()
        self.replies, replies_write = os.pipe()

        def hand_over_pipes():
            # Out of the way first, so that neither end is written over by the other.
            high = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (commands_read, replies_write)]
            os.dup2(high[0], 3)
            os.dup2(high[1], 4)

        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=work + "/config",
                   XDG_CACHE_HOME=work + "/cache")
        # Its sandbox refuses to start as root, and is wanted everywhere else.
        sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
        self.log_path = os.path.join(work, "chromium.log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [path, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             *sandbox, "--remote-debugging-pipe",
             "--user-data-dir=" + os.path.join(work, "profile"), "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, env=env,
            preexec_fn=hand_over_pipes, pass_fds=(3, 4))
        os.close(commands_read)
        os.close(replies_write)
        self.buffer = b""
        self.next_id = 0

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        end = time.monotonic() + self.deadline
        while True:
            while b"\0" in self.buffer:
                text, self.buffer = self.buffer.split(b"\0", 1)
                reply = json.loads(text)
                if reply.get("id") == self.next_id:
                    if "error" in reply:
                        raise RuntimeError(f"{method}: {reply['error']}")
                    return reply["result"]
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.replies], [], [], left)[0]:
                raise RuntimeError(f"{method}: no answer from Chromium")
            chunk = os.read(self.replies, 65536)
            if not chunk:
                raise RuntimeError(f"{method}: Chromium ended")
            self.buffer += chunk

    def open(self, url):
        """A new tab at url; the session that speaks to it."""
        target = self.call("Target.createTarget", {"url": url})["targetId"]
        return self.call("Target.attachToTarget", {"targetId": target, "flatten": True})[
            "sessionId"]

    def evaluate(self, session, expression):
        """The value of a script run in the tab, awaited if it is a promise; a RuntimeError
        with the script's own error if it throws."""
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, session)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise RuntimeError(details.get("exception", {}).get("description") or
                               details.get("text"))
        return result["result"].get("value")

    def log_tail(self, lines=20):
        """The last lines of Chromium's log, without its complaints of a missing D-Bus."""
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            kept = [line for line in log if "dbus" not in line]
        return "".join(kept[-lines:])

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.commands)
        os.close(self.replies)
        self.log.close()
