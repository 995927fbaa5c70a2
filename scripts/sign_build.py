#!/usr/bin/env python3
"""Signs a built executable in place when the build's deployment settings name
a signing certificate ([signing] in the settings file); does nothing when they
do not, so local builds stay unsigned.

  sign_build.py DEPLOY_JSON EXE"""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "publisher"))
from torvapub.cli import main as publish  # noqa: E402


def main(argv):
    deploy, exe = argv
    with open(deploy, encoding="utf-8") as f:
        signing = json.load(f).get("signing")
    if not signing:
        return 0
    args = ["sign", exe, "--cert", signing["certificate"], "--key", signing["key"]]
    for name in ("pkcs11_module", "pkcs11_engine", "password_file", "timestamp"):
        if signing.get(name):
            args += ["--" + name.replace("_", "-"), signing[name]]
    return publish(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
