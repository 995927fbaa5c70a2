#!/usr/bin/env python3
"""Checks a built front end: PE format of its target, GUI subsystem, the
manifest's requested execution level, and that it imports known DLLs only
(everything else is delay-loaded or loaded at run time from the system folder)."""

import os
import re
import subprocess
import sys

KNOWN_DLLS = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "ws2_32.dll", "setupapi.dll", "psapi.dll", "normaliz.dll", "nsi.dll", "wldap32.dll",
}
FORMATS = {"i686": ("pei-i386", "(PE32)"), "x86_64": ("pei-x86-64", "(PE32+)")}
MAX_SHIPPED_BYTES = 1048576  # every user downloads the shipped (i686) executable first


def size_errors(path, arch):
    """The shipped executable's size budget; the x86_64 build is not shipped."""
    size = os.path.getsize(path)
    if arch == "i686" and size > MAX_SHIPPED_BYTES:
        return ["%d bytes, over the budget of %d bytes" % (size, MAX_SHIPPED_BYTES)]
    return []


def main():
    path, arch = sys.argv[1], sys.argv[2]
    objdump = "x86_64-w64-mingw32-objdump"
    header = subprocess.run([objdump, "-f", path], capture_output=True, text=True, check=True).stdout
    private = subprocess.run([objdump, "-p", path], capture_output=True, text=True, check=True).stdout
    fmt, magic = FORMATS[arch]
    errors = []
    if "file format " + fmt not in header:
        errors.append("not a %s image" % fmt)
    if magic not in private:
        errors.append("optional header is not %s" % magic)
    if not re.search(r"Subsystem\s+00000002\s+\(Windows GUI\)", private):
        errors.append("not a GUI subsystem executable")
    imports = {m.lower() for m in re.findall(r"DLL Name: (\S+)", private)}
    unknown = sorted(imports - KNOWN_DLLS)
    if unknown:
        errors.append("imports DLLs outside the known DLLs: " + ", ".join(unknown))
    data = open(path, "rb").read()
    if b'level="requireAdministrator"' not in data or b'uiAccess="false"' not in data:
        errors.append("manifest does not request administrator rights")
    arch_attr = b'processorArchitecture="x86"' if arch == "i686" else b'processorArchitecture="amd64"'
    if b"Microsoft.Windows.Common-Controls" not in data or arch_attr not in data:
        errors.append("manifest lacks common controls 6 for " + arch)
    for os_id in (b"e2011457-1546-43c5-a5fe-008deee3d3f0", b"1f676c76-80e1-4239-95bb-83d0f6d0da78"):
        if os_id not in data:
            errors.append("manifest compatibility list incomplete")
    if b"8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a" in data:
        errors.append("manifest declares Windows 10 compatibility")
    errors += size_errors(path, arch)
    size = len(data)
    print("%s: %s, %d bytes, imports %s" % (path, arch, size, ", ".join(sorted(imports))))
    for e in errors:
        print("error: " + e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
