#!/usr/bin/env python3
"""Reads `ctest --show-only=json-v1` on standard input and prints the build
targets of the test executables it lists, one a line (a test executable's
file name is its target's name)."""

import json
import os
import sys


def main():
    targets = set()
    for test in json.load(sys.stdin).get("tests", []):
        for word in test.get("command", []):
            name = os.path.basename(word)
            if name.endswith(".exe"):
                targets.add(name[:-4])
    print("\n".join(sorted(targets)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
