#!/usr/bin/env python3
"""Lists the skipped tests of CTest runs, with the reasons their output gave:
whole tests CTest marked as skipped (a fixture that could not set itself up,
an executable whose only non-passing cases were skipped) and the single
GoogleTest cases skipped inside executables.

  test_summary.py LABEL=JUNIT_XML ...   (ctest --output-junit JUNIT_XML)"""

import os
import re
import sys
import xml.etree.ElementTree as ET

# common/SkipReport.cpp names every skipped case; fixture scripts print "skipped: why".
REASON = re.compile(r"^(?:skipped test|skipped): (.*)$", re.M)


def skipped(path):
    """[(test, reason)] of one run."""
    out = []
    for case in ET.parse(path).getroot().iter("testcase"):
        output = case.findtext("system-out") or ""
        reasons = REASON.findall(output)
        if case.find("skipped") is not None and not reasons:
            reasons = ["no reason in its output (%s)" % case.find("skipped").get("message", "")]
        out += [(case.get("name"), reason) for reason in reasons]
    return out


def main(argv):
    print("== skipped tests, and why")
    total = 0
    for arg in argv:
        label, _, path = arg.partition("=")
        if not os.path.exists(path):
            print("  %s: no test report (%s)" % (label, path))
            continue
        for name, reason in skipped(path):
            print("  %s: %s: %s" % (label, name, reason))
            total += 1
    if not total:
        print("  none")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
