#!/usr/bin/env python3
"""Checks a built front end as it ships.

  check_exe.py EXE ARCH [--reference EXE] [--deploy DEPLOY_JSON] [--version X.Y.Z.W]

ARCH is i686 or x86_64. Each check is a function of its own, taking the
parsed image and the options and returning a list of faults:
  format      PE32 (i686) or PE32+ (x86_64) image of that machine
  subsystem   Windows GUI
  manifest    requireAdministrator, common controls 6 for the image's
              architecture, exactly the four supported-OS entries
  icon        the icon group 200 and every icon it names
  version     the version resource of the given version
  resources   the same resource directory as --reference (another build of
              the same sources): types, ids, languages, and the sizes of all
              but the manifest and version, which name the architecture
  imports     only known DLLs imported; delay-loaded DLLs only those named
  delayslots  every delay-imported function's address slot holds the code
              that loads it (a slot the linker left 0 is a call to address 0)
  secrets     none of the --deploy settings' private key halves, its 16-byte
              keys in the clear, or its texts unscrambled among the bytes
  size        the shipped (i686) executable within its size budget
  signature   with --signed, or when the --deploy settings name a signing
              certificate: an Authenticode signature that verifies
              (osslsigncode; --ca names the trusted roots, else the system's)
Exit status 1 when any check finds a fault."""

import argparse
import json
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

KNOWN_DLLS = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "ws2_32.dll", "setupapi.dll", "psapi.dll", "normaliz.dll", "nsi.dll", "wldap32.dll",
}
# Not known DLLs, so delay-loaded: from the system folder after start-up has
# restricted the search path (the imaging and common controls, and the
# transfer library's certificate and random-number providers).
DELAY_LOADED = {"gdiplus.dll", "comctl32.dll", "crypt32.dll", "bcrypt.dll", "oleacc.dll"}
MACHINES = {"i686": (0x14C, 0x10B, "PE32"), "x86_64": (0x8664, 0x20B, "PE32+")}
MANIFEST_ARCH = {"i686": "x86", "x86_64": "amd64"}
SUPPORTED_OS = {  # Vista, 7, 8, 8.1: later systems then report version 6.x
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
}
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ICON_ID = 200
MAX_SHIPPED_BYTES = 1048576  # every user downloads the shipped (i686) executable first
# Resources whose bytes name the architecture, so only their presence is compared.
ARCH_DEPENDENT = {RT_MANIFEST, RT_VERSION}
RESOURCE_TYPES = {3: "ICON", 6: "STRING", 10: "RCDATA", 14: "GROUP_ICON", 16: "VERSION",
                  24: "MANIFEST"}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"


class PeError(Exception):
    pass


class PeImage:
    """The parts of a PE image the checks read: headers, sections, imports
    and the resource tree."""

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise PeError("no MZ header")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        self.machine, nsections = struct.unpack_from("<HH", d, pe + 4)
        opt_size = struct.unpack_from("<H", d, pe + 20)[0]
        opt = pe + 24
        self.magic = struct.unpack_from("<H", d, opt)[0]
        self.subsystem = struct.unpack_from("<H", d, opt + 68)[0]
        dirs = opt + (96 if self.magic == 0x10B else 112)
        count = struct.unpack_from("<I", d, dirs - 4)[0]
        self.directories = [struct.unpack_from("<II", d, dirs + 8 * i) for i in range(count)]
        self.image_base = (struct.unpack_from("<I", d, opt + 28)[0] if self.magic == 0x10B
                           else struct.unpack_from("<Q", d, opt + 24)[0])
        self.code_ranges = []
        self.sections = []
        for i in range(nsections):
            flags = struct.unpack_from("<I", d, opt + opt_size + 40 * i + 36)[0]
            name, vsize, va, rawsize, rawptr = struct.unpack_from("<8sIIII", d, opt + opt_size + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"),
                                  va, max(vsize, rawsize), rawptr, rawsize))
            if flags & 0x20000000:  # IMAGE_SCN_MEM_EXECUTE
                self.code_ranges.append((va, va + max(vsize, rawsize)))

    def offset(self, rva):
        for _, va, size, rawptr, rawsize in self.sections:
            if va <= rva < va + size and rva - va < rawsize:
                return rawptr + rva - va
        raise PeError("address 0x%x is in no section" % rva)

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def cstring(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")

    def imports(self):
        rva, size = self.directory(1)
        names = []
        while rva and size:
            fields = struct.unpack_from("<5I", self.data, self.offset(rva))
            if not any(fields):
                break
            names.append(self.cstring(fields[3]).lower())
            rva += 20
        return names

    def delay_imports(self):
        return sorted({name for name, _, _ in self.delay_descriptors()})

    def delay_descriptors(self):
        """[(DLL name, address table RVA, name table RVA)] of the delay imports."""
        rva, size = self.directory(13)
        if not rva:
            return self.scan_delay_descriptors()
        found = []
        while rva and size:
            fields = struct.unpack_from("<8I", self.data, self.offset(rva))
            if not any(fields):
                break
            found.append((self.cstring(fields[1]).lower(), fields[3], fields[4]))
            rva += 32
        return found

    def scan_delay_descriptors(self):
        """GNU ld leaves the delay-import directory empty for delay libraries
        made by dlltool: their descriptors (attributes 1, then the addresses
        of the DLL's name, module handle, address and name tables) are found
        by their form wherever they are (the code section, here)."""
        found = {}
        d = self.data
        at = d.find(b"\x01\0\0\0")
        while 0 <= at < len(d) - 32:
            start, at = at, d.find(b"\x01\0\0\0", at + 1)
            if start % 4:
                continue
            attrs, dll, hmod, iat, int_ = struct.unpack_from("<5I", d, start)
            if not (dll and hmod and iat and int_):
                continue
            try:
                text = self.cstring(dll)
                self.offset(hmod), self.offset(iat), self.offset(int_)
            except (PeError, ValueError):
                continue
            if re.fullmatch(r"[A-Za-z0-9_.-]+\.dll", text, re.I):
                found[(text.lower(), iat, int_)] = True
        return sorted(found)

    def delay_slots(self):
        """[(DLL name, function name or ordinal, slot value as an RVA or None)]:
        each delay-imported function with what its address slot holds before
        the first call (the RVA of the code that loads it; None for 0)."""
        wide = self.magic != 0x10B
        step, form, ordinal_flag = (8, "<Q", 1 << 63) if wide else (4, "<I", 1 << 31)
        slots = []
        for dll, iat, int_ in self.delay_descriptors():
            i = 0
            while True:
                entry = struct.unpack_from(form, self.data, self.offset(int_ + i * step))[0]
                if not entry:
                    break
                name = ("#%d" % (entry & 0xFFFF) if entry & ordinal_flag
                        else self.cstring((entry & 0x7FFFFFFF) + 2))
                value = struct.unpack_from(form, self.data, self.offset(iat + i * step))[0]
                slots.append((dll, name, value - self.image_base if value else None))
                i += 1
        return slots

    def resources(self):
        """{(type, name, language): bytes}; ids are ints, names upper-case strings."""
        rva, size = self.directory(2)
        if not rva:
            return {}
        base = self.offset(rva)
        d = self.data
        out = {}

        def entries(at):
            named, ids = struct.unpack_from("<HH", d, base + at + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", d, base + at + 16 + 8 * i)
                if name & 0x80000000:
                    n = name & 0x7FFFFFFF
                    length = struct.unpack_from("<H", d, base + n)[0]
                    name = d[base + n + 2:base + n + 2 + 2 * length].decode("utf-16-le").upper()
                yield name, target

        for rtype, t in entries(0):
            for rname, n in entries(t & 0x7FFFFFFF):
                for lang, leaf in entries(n & 0x7FFFFFFF):
                    data_rva, data_size = struct.unpack_from("<II", d, base + leaf)
                    start = self.offset(data_rva)
                    out[(rtype, rname, lang)] = d[start:start + data_size]
        return out

    def resource(self, rtype, name):
        for (t, n, _), value in self.resources().items():
            if t == rtype and n == name:
                return value
        return None


def type_name(rtype):
    return RESOURCE_TYPES.get(rtype, str(rtype))


# ---- the checks: each returns a list of faults ----

def check_format(pe, o):
    machine, magic, label = MACHINES[o.arch]
    faults = []
    if pe.machine != machine:
        faults.append("machine 0x%x, not that of %s" % (pe.machine, o.arch))
    if pe.magic != magic:
        faults.append("optional header is not %s" % label)
    return faults


def check_subsystem(pe, o):
    return [] if pe.subsystem == 2 else ["subsystem %d, not Windows GUI" % pe.subsystem]


def check_manifest(pe, o):
    text = pe.resource(RT_MANIFEST, 1)
    if text is None:
        return ["no manifest resource"]
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return ["manifest is not XML: %s" % e]
    faults = []
    levels = [(e.get("level"), e.get("uiAccess")) for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
    if levels != [("requireAdministrator", "false")]:
        faults.append("manifest does not request administrator rights: %s" % levels)
    arch = MANIFEST_ARCH[o.arch]
    controls = [e for e in root.iter(ASM_V1 + "assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not any(e.get("version") == "6.0.0.0" and e.get("processorArchitecture") in (arch, "*")
               and e.get("publicKeyToken") == "6595b64144ccf1df" for e in controls):
        faults.append("manifest lacks the common controls 6 dependency for %s" % arch)
    own = root.find(ASM_V1 + "assemblyIdentity")
    if own is None or own.get("processorArchitecture") != arch:
        faults.append("manifest's own identity is not for %s" % arch)
    ids = {e.get("Id") for e in root.iter(COMPAT + "supportedOS")}
    if ids != SUPPORTED_OS:
        faults.append("supported-OS entries differ: missing %s, extra %s"
                      % (sorted(SUPPORTED_OS - ids), sorted(ids - SUPPORTED_OS)))
    return faults


def check_icon(pe, o):
    group = pe.resource(RT_GROUP_ICON, ICON_ID)
    if group is None:
        return ["no icon group %d" % ICON_ID]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if kind != 1 or count == 0 or len(group) < 6 + 14 * count:
        return ["icon group %d is malformed" % ICON_ID]
    faults = []
    for i in range(count):
        size, icon_id = struct.unpack_from("<IH", group, 6 + 14 * i + 8)
        icon = pe.resource(RT_ICON, icon_id)
        if icon is None or len(icon) != size:
            faults.append("icon %d of group %d missing or of the wrong size" % (icon_id, ICON_ID))
    return faults


def check_version(pe, o):
    info = pe.resource(RT_VERSION, 1)
    if info is None:
        return ["no version resource"]
    at = info.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return ["version resource has no fixed file information"]
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", info, at + 8)
    faults = []
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        found = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        if o.version and found != o.version:
            faults.append("%s version %s, not %s" % (what, found, o.version))
    for key in ("CompanyName", "FileDescription", "FileVersion", "ProductName", "ProductVersion",
                "OriginalFilename"):
        if key.encode("utf-16-le") not in info:
            faults.append("version resource lacks %s" % key)
    return faults


def check_resources(pe, o):
    if not o.reference:
        return []
    mine, theirs = pe.resources(), PeImage(o.reference).resources()
    faults = []
    for key in sorted(set(theirs) - set(mine), key=str):
        faults.append("resource %s %s language %d missing (present in %s)"
                      % (type_name(key[0]), key[1], key[2], o.reference))
    for key in sorted(set(mine) - set(theirs), key=str):
        faults.append("resource %s %s language %d not in %s"
                      % (type_name(key[0]), key[1], key[2], o.reference))
    for key in sorted(set(mine) & set(theirs), key=str):
        if key[0] not in ARCH_DEPENDENT and len(mine[key]) != len(theirs[key]):
            faults.append("resource %s %s language %d is %d bytes, %d in %s" % (
                type_name(key[0]), key[1], key[2], len(mine[key]), len(theirs[key]), o.reference))
    return faults


def check_imports(pe, o):
    faults = []
    unknown = sorted(set(pe.imports()) - KNOWN_DLLS)
    if unknown:
        faults.append("imports DLLs outside the known DLLs: " + ", ".join(unknown))
    delayed = sorted(set(pe.delay_imports()) - DELAY_LOADED)
    if delayed:
        faults.append("delay-loads DLLs not named in check_exe.py: " + ", ".join(delayed))
    return faults


def check_delay_slots(pe, o):
    """A delay-imported function's slot holds its loading code until the first
    call. GNU ld's --gc-sections drops that code when nothing but the slot
    refers to it (every call through a dllimport declaration), and leaves 0."""
    faults = []
    for dll, name, rva in pe.delay_slots():
        if rva is None:
            faults.append("delay-imported %s!%s: its slot is 0, a call to address 0" % (dll, name))
        elif not any(lo <= rva < hi for lo, hi in pe.code_ranges):
            faults.append("delay-imported %s!%s: its slot holds 0x%x, outside the code"
                          % (dll, name, rva))
    return faults


def private_halves(pem_path):
    """The private numbers of a PEM key, as the byte strings an image could hold."""
    from cryptography.hazmat.primitives import serialization
    with open(pem_path, "rb") as f:
        pem = f.read()
    key = serialization.load_pem_private_key(pem, password=None)
    n = key.private_numbers()
    found = {"PEM text": pem,
             "DER": key.private_bytes(serialization.Encoding.DER,
                                      serialization.PrivateFormat.TraditionalOpenSSL,
                                      serialization.NoEncryption())}
    for name, value in (("d", n.d), ("p", n.p), ("q", n.q), ("dmp1", n.dmp1), ("dmq1", n.dmq1),
                        ("iqmp", n.iqmp)):
        raw = value.to_bytes((value.bit_length() + 7) // 8, "big")
        found[name] = raw
        found[name + " (little-endian)"] = raw[::-1]
    # The PEM body's first line is enough to spot the text.
    found["PEM body"] = pem.splitlines()[1]
    return found


def check_secrets(pe, o):
    if not o.deploy:
        return []
    with open(o.deploy, encoding="utf-8") as f:
        info = json.load(f)
    data = pe.data
    faults = []
    for i, path in enumerate(info.get("config_private_keys", [])):
        if not path:
            continue
        for name, value in private_halves(path).items():
            if value in data:
                faults.append("configuration key %d's private %s is in the image" % (i, name))
    for name in ("report_key", "city_key"):
        key = info[name]
        for encoding in ("ascii", "utf-16-le"):
            if key.encode(encoding) in data:
                faults.append("%s is in the image in the clear (%s)" % (name, encoding))
    for name, text in info["texts"].items():
        for encoding in ("utf-8", "utf-16-le"):
            if text.encode(encoding) in data:
                faults.append("text %s is in the image unscrambled (%s): %r" % (name, encoding, text))
    return faults


def check_size(pe, o):
    """The shipped executable's size budget; the x86_64 build is not shipped."""
    size = len(pe.data)
    if o.arch == "i686" and size > MAX_SHIPPED_BYTES:
        return ["%d bytes, over the budget of %d bytes" % (size, MAX_SHIPPED_BYTES)]
    if o.arch == "i686":
        print("note: %d bytes, %d under the budget" % (size, MAX_SHIPPED_BYTES - size))
    return []


def check_signature(pe, o):
    signing = None
    if o.deploy:
        with open(o.deploy, encoding="utf-8") as f:
            signing = json.load(f).get("signing")
    if not (o.signed or signing):
        return []
    tool = shutil.which("osslsigncode")
    if not tool:
        return ["osslsigncode is not installed: the signature cannot be verified"]
    argv = [tool, "verify", "-in", pe.path]
    ca = o.ca or (signing or {}).get("ca")
    if ca:
        argv += ["-CAfile", ca]
    result = subprocess.run(argv, capture_output=True, text=True, timeout=300)
    if "No signature found" in result.stdout + result.stderr:
        return ["not signed"]
    if result.returncode != 0:
        lines = [l.strip() for l in (result.stdout + result.stderr).splitlines()
                 if "MISMATCH" in l or "failed" in l.lower()]
        return ["the Authenticode signature does not verify: %s"
                % ("; ".join(lines[:3]) or "osslsigncode exit status %d" % result.returncode)]
    return []


CHECKS = [check_format, check_subsystem, check_manifest, check_icon, check_version,
          check_resources, check_imports, check_delay_slots, check_secrets, check_size,
          check_signature]


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("exe")
    ap.add_argument("arch", choices=sorted(MACHINES))
    ap.add_argument("--reference", help="another build's executable of the same sources")
    ap.add_argument("--deploy", help="deploy.json of the build that made EXE")
    ap.add_argument("--version", help="expected file and product version, X.Y.Z.W")
    ap.add_argument("--signed", action="store_true", help="EXE must carry a valid signature")
    ap.add_argument("--ca", help="trusted roots for the signature (PEM)")
    o = ap.parse_args(argv)
    try:
        pe = PeImage(o.exe)
    except (OSError, PeError, struct.error) as e:
        print("error: %s: %s" % (o.exe, e))
        return 1
    faults = []
    for check in CHECKS:
        try:
            found = check(pe, o)
        except (OSError, PeError, struct.error, ValueError, KeyError,
                subprocess.SubprocessError) as e:
            found = ["%s could not run: %s" % (check.__name__, e)]
        print("%-16s %s" % (check.__name__[6:], "ok" if not found else "FAILED"))
        faults += found
    print("%s: %s, %d bytes, %d resources, imports %s; delay-loads %s" % (
        o.exe, o.arch, len(pe.data), len(pe.resources()), ", ".join(sorted(pe.imports())),
        ", ".join(sorted(pe.delay_imports())) or "nothing"))
    for fault in faults[:40]:
        print("error: " + fault)
    if len(faults) > 40:
        print("error: ... and %d more" % (len(faults) - 40))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
