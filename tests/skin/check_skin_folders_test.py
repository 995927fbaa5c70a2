#!/usr/bin/env python3
"""The folder order inside the skin layer, as tools/check_layers.py enforces it,
on small trees made for the purpose: an include of a folder below passes, one
of a folder above (or of a header directly in src/skin) fails with its file and
line, a folder outside the order fails, and tests may include any folder.

  check_skin_folders_test.py REPOSITORY"""

import os
import subprocess
import sys
import tempfile


def run_check(repo, files):
    with tempfile.TemporaryDirectory() as root:
        for folder in ("src/base", "tests/skin"):
            os.makedirs(os.path.join(root, folder), exist_ok=True)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, os.path.join(repo, "tools", "check_layers.py"), root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


CASES = [
    # (what, files, expected exit code, text the report must hold)
    ("downward includes pass",
     {"src/skin/host/A.cpp": '#include "skin/controls/B.h"\n#include "skin/core/C.h"\n',
      "src/skin/core/C.h": '#include "skin/core/D.h"\n#include "base/E.h"\n',
      "src/skin/VxRoot.cpp": '#include "skin/host/A.h"\n'},
     0, "0 layer violations"),
    ("core including the host fails",
     {"src/skin/core/C.h": '#pragma once\n\n#include "skin/host/A.h"\n'},
     1, "src/skin/core/C.h:3: skin folder 'core' includes '#include \"skin/host/A.h\"' above it"),
    ("an element including a control fails",
     {"src/skin/element/W.cpp": '#include "skin/controls/CVxButton.h"\n'},
     1, "skin folder 'element' includes"),
    ("a folder including a header directly in src/skin fails",
     {"src/skin/render/R.cpp": '#include "skin/VxSkinResources.h"\n'},
     1, "skin folder 'render' includes"),
    ("a folder outside the order fails",
     {"src/skin/misc/M.h": "#pragma once\n"},
     1, "src/skin/misc: a skin folder outside the folder order"),
    ("tests include any folder",
     {"tests/skin/T.cpp": '#include "skin/host/A.h"\n#include "skin/core/C.h"\n'},
     0, "0 layer violations"),
]


def main(argv):
    repo = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    failed = 0
    for what, files, code, text in CASES:
        got, out = run_check(repo, files)
        if got != code or text not in out:
            print("FAIL %s: exit %d (want %d), report:\n%s" % (what, got, code, out))
            failed += 1
        else:
            print("ok   %s" % what)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
