"""`publish stub`: a channel's copy of the installer, named so that the
installer reads its channel back from its own file name."""

import os
import re
import shutil

from torvapub import naming
from torvapub.errors import PublishError


def candidates(base, cid, tid, version, tag, silent):
    """File names to try, best first. A silent piece right after the tags would
    be read as the channel tag, so it goes before a tag, or between the try
    number and the version (read by the head rule) when there is no tag."""
    tagged = "_" + tag if tag else ""
    ids = "_%d_%d" % (cid, tid)
    if not silent:
        return ["%s%s%s_%s.exe" % (base, tagged, ids, version)]
    names = []
    if tag:
        names.append("%s_silent%s%s_%s.exe" % (base, tagged, ids, version))
    names.append("%s%s%s_silent_%s.exe" % (base, tagged, ids, version))
    return names


def differences(name, wanted):
    got = naming.reading(name)
    return ["%s %s (asked for %s)" % (k, _show(got[k]), _show(v))
            for k, v in wanted.items() if got[k] != v]


def _show(value):
    if isinstance(value, bool):
        return "yes" if value else "no"
    return '"%s"' % value if isinstance(value, str) else str(value)


def name_for(base, cid, tid, version, tag, silent):
    """The file name the installer reads back as asked; PublishError naming what
    it would read otherwise."""
    if not re.fullmatch(r"\d+(\.\d+){3}", version):
        raise PublishError("--version %s: give four numbers, a.b.c.d" % version)
    parts = [int(p) for p in version.split(".")]
    if any(p == 0 for p in parts):
        raise PublishError("--version %s: the installer reads a part 0 as 1 (it would read %s)"
                           % (version, ".".join(str(p or 1) for p in parts)))
    if any(p >= 2 ** 31 for p in parts):
        raise PublishError("--version %s: a part beyond 2147483647" % version)
    if re.search(r"[\\/:*?\"<>|]", base) or not base:
        raise PublishError("--name %r: not a file name" % base)
    wanted = {"cid": cid, "tid": tid, "silent": silent, "version": ".".join(map(str, parts)),
              "channel": tag or ""}
    first_faults = None
    for name in candidates(base, cid, tid, version, tag, silent):
        faults = differences(name, wanted)
        if not faults:
            return name
        first_faults = first_faults or (name, faults)
    name, faults = first_faults
    raise PublishError("the installer would read %s as %s; nothing written" % (name, "; ".join(faults)))


def stub(args):
    name = name_for(args.name, args.cid, args.tid, args.version, args.tag, args.silent)
    if not os.path.isfile(args.setup):
        raise PublishError("%s: no such file" % args.setup)
    with open(args.setup, "rb") as f:
        if f.read(2) != b"MZ":
            raise PublishError("%s: not a Windows executable" % args.setup)
    try:
        os.makedirs(args.output, exist_ok=True)
        target = os.path.join(args.output, name)
        shutil.copyfile(args.setup, target + ".tmp")
        os.replace(target + ".tmp", target)
    except OSError as e:
        raise PublishError("%s: cannot be written: %s" % (args.output, e.strerror))
    r = naming.reading(name)
    print(target)
    print("company %d, try number %d, version %s, channel tag %s, %s; packets named %s" % (
        r["cid"], r["tid"], r["version"], _show(r["channel"]) if r["channel"] else "none",
        "silent" if r["silent"] else "interactive", r["packet"]))
    return 0


def register(sub):
    p = sub.add_parser("stub", help="a copy of the installer named for one channel",
                       description="Copies SETUP_EXE into DIR under the name the installer "
                       "reads back as the given company id, try number, version, channel tag "
                       "and silent piece. Values the installer would read differently are "
                       "refused: the name is read back with the installer's rules first.")
    p.add_argument("setup", metavar="SETUP_EXE")
    p.add_argument("--cid", type=int, required=True, help="company (channel) id")
    p.add_argument("--tid", type=int, required=True, help="try number")
    p.add_argument("--version", required=True, help="a.b.c.d, each part 1 or more")
    p.add_argument("--tag", help="channel tag: six or more letters and digits")
    p.add_argument("--silent", action="store_true", help="the copy installs without a window")
    p.add_argument("--name", default="TorvaPDF",
                   help="the name's start (default TorvaPDF; it must hold PDF for a tag)")
    p.add_argument("-o", "--output", required=True, metavar="DIR")
    p.set_defaults(func=stub)
