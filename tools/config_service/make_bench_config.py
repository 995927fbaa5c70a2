#!/usr/bin/env python3
"""Writes a large configuration (about 64 KB of XML) for the rules benchmark:
many check items whose leaves are the constant tests (no system access), a
company with try nodes and condition items over the check items."""

import argparse
import json


def build(target_bytes, packet_port):
    items, conditions = [], []
    n = 0
    body = 0
    while body < target_bytes - 5000:
        n += 1
        item = ('    <item id="%d" name="benchmark item %d" value="(~1|2)&amp;~(2&amp;1)">\n'
                '      <leaf mode="vmvare" id="1" switch="1"/>\n'
                '      <leaf mode="baruser" id="2"/>\n'
                '    </item>\n' % (n, n))
        items.append(item)
        body += len(item)
    for c in range(1, 33):
        conditions.append('    <item id="%d" expression="%d&amp;~%d|(%d&amp;%d)"/>\n'
                          % (c, c, c + 1, c + 2, c + 3))
    trynos = "".join(
        '      <tryno id="%d" version="1" Interval="0" condition="1&amp;2">\n'
        '        <dlfile url="http://127.0.0.1:%d/packets/p%d.exe" md5="00112233445566778899aabbccddeeff"'
        ' moduletype="exe" path="%%TEMP%%\\p%d.exe" downloadtype="http"/>\n'
        '      </tryno>\n' % (t, packet_port, t, t) for t in range(1, 13))
    return ('<?xml version="1.0" encoding="utf-8"?>\n<root>\n  <check>\n%s  </check>\n'
            '  <install>\n    <company id="240" version="1">\n%s    </company>\n  </install>\n'
            '  <condition>\n%s  </condition>\n</root>\n'
            % ("".join(items), trynos, "".join(conditions)))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("output")
    ap.add_argument("--bytes", type=int, default=64 * 1024)
    ap.add_argument("--deploy", required=True, help="deploy.json of the build (its packet_port)")
    a = ap.parse_args()
    with open(a.deploy, encoding="utf-8") as f:
        packet_port = json.load(f)["services"]["packet_port"]
    with open(a.output, "w", newline="\n") as f:
        f.write(build(a.bytes, packet_port))


if __name__ == "__main__":
    main()
