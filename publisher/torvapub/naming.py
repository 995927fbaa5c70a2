"""The installer's readings of its own file name: company id, try number and
silent piece; version; version and channel tags; and the packet name they
give. The same rules as the installer's, kept from drifting by one table of
file names (tests/install/data/own_names.json) that the installer's tests and
the toolkit's tests both read."""

import re

from torvapub.grammar import atoi


def _pieces(text):
    return [p for p in text.split("_") if p]


def _without_last_extension(file_name):
    dot = file_name.rfind(".")
    return file_name if dot < 0 else file_name[:dot]


def _before_exe(file_name):
    at = file_name.find(".exe")  # exact case, as the installer looks for it
    return None if at < 0 else file_name[:at]


def _digits(text, low, high):
    return low <= len(text) <= high and all("0" <= c <= "9" for c in text)


def run_identity(file_name):
    """(company id, try number, silent) of a front end started without a
    command line under `file_name` (with extension, without folder)."""
    cid = tid = -1
    silent = False
    tail = _pieces(_without_last_extension(file_name))
    n = len(tail)
    if n >= 3 and _digits(tail[n - 3], 1, 5) and _digits(tail[n - 2], 1, 5):
        cid, tid = int(tail[n - 3]), int(tail[n - 2])
    stem = _before_exe(file_name)
    if (cid == -1 or tid == -1) and stem is not None:
        head = _pieces(stem)
        if (len(head) >= 3 and _digits(head[1], 1, 10 ** 9) and _digits(head[2], 1, 10 ** 9)
                and int(head[1]) <= 65536 and int(head[2]) <= 65536):
            cid, tid = int(head[1]), int(head[2])
    if cid == -1 or tid == -1:
        cid, tid = 240, 12
    if stem is not None:
        silent = any(p.lower() == "silent" for p in _pieces(stem)[1:])
    return cid, tid, silent


def own_version(own_name):
    """(a, b, c, d) of an own name (the file name without its last extension)."""
    underscore = own_name.rfind("_")
    tail = own_name if underscore < 0 else own_name[underscore + 1:]
    pieces = [p for p in tail.split(".") if p][:4]
    parts = [atoi(p) for p in pieces] + [0] * (4 - len(pieces))
    return tuple(p if p else 1 for p in parts)


_TAGS = re.compile(r"PDF((?:_v[0-9]+)*)((?:_[a-z0-9A-Z]{6,})*)")


def name_tags(own_name):
    """(version tag, channel tag) of an own name: the pattern
    PDF(_v[0-9]+)*(_[a-z0-9A-Z]{6,})*(.*) searched from the first "PDF", each
    repeated group keeping its last repetition."""
    at = own_name.find("PDF")
    if at < 0:
        return "", ""
    m = _TAGS.match(own_name, at)
    version = m.group(1).rsplit("_v", 1)[1] if m.group(1) else ""
    channel = m.group(2).rsplit("_", 1)[1] if m.group(2) else ""
    return version, channel


def packet_name(own_name):
    version, channel = name_tags(own_name)
    name = "TVPDF_v%s_" % (version or "1")
    if channel:
        name += channel + "_"
    return name + "%d.%d.%d.%d" % own_version(own_name)


def reading(file_name):
    """Everything the installer reads from `file_name`, as one dictionary."""
    own = _without_last_extension(file_name)
    cid, tid, silent = run_identity(file_name)
    version_tag, channel = name_tags(own)
    return {"cid": cid, "tid": tid, "silent": silent,
            "version": "%d.%d.%d.%d" % own_version(own),
            "version_tag": version_tag, "channel": channel, "packet": packet_name(own)}
