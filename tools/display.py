#!/usr/bin/env python3
"""Starts and stops the private X display of a test run: an Xvfb on a free
display number, which it reports once it accepts clients (-displayfd), so
nothing waits a fixed time for it. The number goes into DIR/display, the
process id into DIR/display.pid; scripts/wine-run.sh reads the first. Where
no display can be had, start ends as skipped (status 77) with the reason, and
the GUI tests then skip too.

The screen is 1280x800 unless TORVA_DISPLAY_SIZE says WIDTHxHEIGHT.

  display.py start --dir DIR [--timeout SECONDS]
  display.py stop --dir DIR"""

import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time


def stop(directory):
    pid_file = os.path.join(directory, "display.pid")
    try:
        pid = int(open(pid_file).read())
    except (OSError, ValueError):
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            os.kill(pid, 0)
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    for name in ("display", "display.pid"):
        try:
            os.unlink(os.path.join(directory, name))
        except FileNotFoundError:
            pass
    return 0


SKIPPED = 77


def skip(why):
    print("skipped: no private display: " + why)
    sys.exit(SKIPPED)


def start(directory, timeout):
    os.makedirs(directory, exist_ok=True)
    stop(directory)
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        skip("Xvfb is not installed")
    # A larger screen for a look at the windows at 200 % (TORVA_DISPLAY_SIZE=2560x1600).
    screen = os.environ.get("TORVA_DISPLAY_SIZE", "1280x800")
    if not re.fullmatch(r"[1-9][0-9]{2,4}x[1-9][0-9]{2,4}", screen):
        skip("TORVA_DISPLAY_SIZE is %r, not WIDTHxHEIGHT" % screen)
    read_end, write_end = os.pipe()
    log = open(os.path.join(directory, "display.log"), "ab")
    proc = subprocess.Popen(
        [xvfb, "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
        start_new_session=True)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout
    # Xvfb writes the number once it accepts clients; EOF means it ended.
    while not number.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([read_end], [], [], left)[0]:
            proc.kill()
            skip("Xvfb did not report a display within %d s" % timeout)
        chunk = os.read(read_end, 16)
        if not chunk:
            skip("Xvfb ended with status %s (see %s)"
                 % (proc.wait(), os.path.join(directory, "display.log")))
        number += chunk
    os.close(read_end)
    display = ":" + number.decode().strip()
    with open(os.path.join(directory, "display.pid"), "w") as f:
        f.write(str(proc.pid))
    with open(os.path.join(directory, "display.part"), "w") as f:
        f.write(display + "\n")
    os.replace(os.path.join(directory, "display.part"), os.path.join(directory, "display"))
    print("private display %s (Xvfb pid %d)" % (display, proc.pid))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("action", choices=["start", "stop"])
    ap.add_argument("--dir", required=True)
    ap.add_argument("--timeout", type=int, default=30)
    a = ap.parse_args()
    return stop(a.dir) if a.action == "stop" else start(a.dir, a.timeout)


if __name__ == "__main__":
    sys.exit(main())
