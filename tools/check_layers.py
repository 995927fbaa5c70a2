#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer its own layer may not use,
or a skin file one of a skin folder above its own.

The layers, lowest first; each may include itself and the layers listed with it.
Files under src/<layer>/ and tests/<layer>/ are checked against the row of <layer>.
Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

ALLOWED = {
    "base": {"base"},
    "net": {"base", "net"},
    "report": {"base", "net", "report"},
    "rules": {"base", "net", "report", "rules"},
    "install": {"base", "net", "report", "rules", "install"},
    "skin": {"base", "skin"},
    "windows": {"base", "net", "report", "rules", "install", "skin", "windows"},
    "app": {"base", "net", "report", "rules", "install", "skin", "windows", "app"},
}
# Inside the skin layer its folders are in the same kind of order, lowest
# first: a file under src/skin/<folder>/ may include its own folder and those
# before it. Files directly in src/skin (the start-up loading of the tables)
# may include any.
SKIN_FOLDERS = ["core", "resources", "render", "style", "skins", "layout", "element",
                "richtext", "controls", "host"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z_]+)/[^"]*"', re.M)
# The folder an include names; a header directly in src/skin counts as above them all.
SKIN_INCLUDE = re.compile(r'^\s*#\s*include\s*"skin/([^"/]+)(/[^"]*)?"', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl", ".rc")


def violations(root):
    found = []
    for top in ("src", "tests"):
        for layer in sorted(os.listdir(os.path.join(root, top))):
            folder = os.path.join(root, top, layer)
            if not os.path.isdir(folder):
                continue
            if top == "src" and layer not in ALLOWED:
                found.append("%s/%s: a folder that is no layer" % (top, layer))
                continue
            allowed = ALLOWED.get(layer)
            if allowed is None:  # tests/common and the like: shared test helpers
                continue
            for here, _, files in os.walk(folder):
                for name in sorted(files):
                    if not name.endswith(SOURCES):
                        continue
                    path = os.path.join(here, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        text = f.read()
                    for m in INCLUDE.finditer(text):
                        target = m.group(1)
                        if target in ALLOWED and target not in allowed:
                            line = text.count("\n", 0, m.start(1)) + 1
                            found.append("%s:%d: layer '%s' includes '%s'" % (
                                os.path.relpath(path, root), line, layer, m.group(0).strip()))
    return found + skin_violations(root)


def skin_violations(root):
    found = []
    skin = os.path.join(root, "src", "skin")
    if not os.path.isdir(skin):
        return found
    rank = {name: i for i, name in enumerate(SKIN_FOLDERS)}
    for folder in sorted(os.listdir(skin)):
        if not os.path.isdir(os.path.join(skin, folder)):
            continue
        if folder not in rank:
            found.append("src/skin/%s: a skin folder outside the folder order" % folder)
            continue
        for here, _, files in os.walk(os.path.join(skin, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(here, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in SKIN_INCLUDE.finditer(text):
                    target = m.group(1) if m.group(2) else None
                    if rank.get(target, len(SKIN_FOLDERS)) > rank[folder]:
                        line = text.count("\n", 0, m.start(1)) + 1
                        found.append("%s:%d: skin folder '%s' includes '%s' above it" % (
                            os.path.relpath(path, root), line, folder, m.group(0).strip()))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = violations(root)
    for v in found:
        print(v)
    print("%d layer violation%s" % (len(found), "" if len(found) == 1 else "s"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
