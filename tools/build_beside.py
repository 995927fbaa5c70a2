#!/usr/bin/env python3
"""Brings a build tree beside this one up to date (configuring it with its
preset when it has never been configured), so that a check reads what the
sources make now. One build at a time per tree: two test runs may ask at once.

  build_beside.py --source DIR --build DIR --preset NAME --target NAME"""

import argparse
import fcntl
import os
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--preset", required=True)
    ap.add_argument("--target", required=True)
    a = ap.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(a.build)), exist_ok=True)
    with open(os.path.abspath(a.build) + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(os.path.join(a.build, "CMakeCache.txt")):
            print("configuring %s with preset %s" % (a.build, a.preset), flush=True)
            subprocess.run(["cmake", "--preset", a.preset, "-B", os.path.abspath(a.build)],
                           cwd=a.source, check=True)
        result = subprocess.run(["cmake", "--build", a.build, "--target", a.target])
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
