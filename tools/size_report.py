#!/usr/bin/env python3
"""Prints where the bytes of a linked executable come from, read from the
linker's map file (-Wl,-Map): bytes per linked library and per output section,
counting only input sections the link kept (after section garbage collection).

Usage: size_report.py MAP [EXE]
  MAP  the map file of the link
  EXE  the linked executable, for its size on disk
"""

import collections
import os
import re
import sys

# Sections shown in their own column; the rest are summed under "other".
COLUMNS = (".text", ".rdata", ".eh_frame", ".data", ".rsrc", ".idata")
FILE_ALIGNMENT = 0x200

OUTPUT = re.compile(r"^(\.[\w.$]+)(?:\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+))?\s*$")
INPUT = re.compile(r"^ (\S+)(?:\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(.+?))?\s*$")
CONTINUED = re.compile(r"^\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(.+?)\s*$")
ARCHIVE = re.compile(r"^(.*?)([^/\\]+\.a)\((.*)\)$")


def origin(path):
    """The row an input file counts under: the archive's name, or a name for a loose object."""
    match = ARCHIVE.match(path)
    if match:
        return match.group(2)
    name = os.path.basename(path)
    if name in ("crt2.o", "crtbegin.o", "crtend.o", "crt1.o", "dllcrt2.o"):
        return "(start-up objects)"
    if name.endswith((".res", ".res.obj", ".rc.res")):
        return "(resources)"
    if path in ("dll stuff", "linker stubs") or path.startswith("LONG "):
        return "(linker)"
    if ".ltrans" in name:
        return "(project code, optimised at the link)"
    return "(executable's own objects)"


def parse(lines):
    """Returns the kept input sections as (output section, input file, bytes)
    and the output sections' sizes, in the map's order."""
    inputs = []
    outputs = collections.OrderedDict()
    started = False
    section = None
    waiting = None  # ("output", name) or ("input", name): address and size follow
    for line in lines:
        line = line.rstrip("\n")
        if not started:
            started = line.startswith("Linker script and memory map")
            continue
        if waiting:
            kind, name = waiting
            waiting = None
            match = CONTINUED.match(line)
            if match:
                size = int(match.group(2), 16)
                if kind == "output":
                    outputs[name] = size
                elif size:
                    inputs.append((section, match.group(3), size))
                continue
        match = OUTPUT.match(line)
        if match:
            section = match.group(1)
            if match.group(3):
                outputs[section] = int(match.group(3), 16)
            else:
                waiting = ("output", section)
            continue
        match = INPUT.match(line) if section else None
        if not match or not (match.group(1).startswith(".") or match.group(1) == "COMMON"):
            continue  # fill, input patterns, symbols
        if match.group(2) is None:
            waiting = ("input", match.group(1))
            continue
        size = int(match.group(3), 16)
        if size:
            inputs.append((section, match.group(4), size))
    return inputs, outputs


def column(section):
    for name in COLUMNS:
        if section == name or section.startswith(name + "$"):
            return name
    return "other"


def report(map_path, exe_path=None, out=sys.stdout):
    with open(map_path, encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    inputs, sections = parse(lines)
    table = collections.defaultdict(collections.Counter)
    for section, path, size in inputs:
        if section in (".bss", ".tls") or section.startswith(".debug"):
            continue  # no bytes in the file (.bss) or stripped (.debug*)
        table[origin(path)][column(section)] += size

    heads = list(COLUMNS) + ["other", "total"]
    rows = sorted(table.items(), key=lambda item: -sum(item[1].values()))
    width = max([len(name) for name, _ in rows] + [28])
    print("Bytes per linked library (kept input sections)", file=out)
    print("%-*s" % (width, "library") + "".join("%10s" % h for h in heads), file=out)
    totals = collections.Counter()
    for name, counts in rows:
        totals.update(counts)
        print("%-*s" % (width, name)
              + "".join("%10d" % counts[h] for h in heads[:-1])
              + "%10d" % sum(counts.values()), file=out)
    print("%-*s" % (width, "total")
          + "".join("%10d" % totals[h] for h in heads[:-1])
          + "%10d" % sum(totals.values()), file=out)

    print("", file=out)
    print("Bytes per output section", file=out)
    print("%-12s%12s%12s" % ("section", "size", "in file"), file=out)
    in_file = 0
    for name, size in sections.items():
        if name.startswith(".debug") or size == 0:
            continue
        aligned = 0 if name == ".bss" else (size + FILE_ALIGNMENT - 1) // FILE_ALIGNMENT * FILE_ALIGNMENT
        in_file += aligned
        print("%-12s%12d%12d" % (name, size, aligned), file=out)
    print("%-12s%12s%12d" % ("sections", "", in_file), file=out)
    if exe_path:
        print("%s: %d bytes" % (os.path.basename(exe_path), os.path.getsize(exe_path)), file=out)
    return 0


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    return report(argv[1], argv[2] if len(argv) > 2 else None)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
