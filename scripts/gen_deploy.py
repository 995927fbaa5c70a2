#!/usr/bin/env python3
"""Turns a deployment settings file into generated C++ data and a JSON file
for the local services. Texts and the two 16-byte keys are scrambled with the
seven-value table; keys named "generate:NAME" become test RSA key pairs in the
keys folder. Values may name the ports of the local services as @NAME@
(config_port, packet_port, report_port, city_port_1, city_port_2), which the
build gives with --ports.

A missing or malformed setting stops the build with one line naming the file,
the section and the key."""

import argparse
import configparser
import json
import os
import re
import subprocess
import sys

TEXTS = [  # order of deploy::Text
    "config_url_0", "config_url_1", "report_url", "agreement_url", "privacy_url",
    "uninstall_key", "uninstall_history_key", "proxy_key", "environment_library",
    "shell_process", "browser_program", "browser_path",
]
ENDPOINTS = ["city_1", "city_2", "probe_host"]
PLACEHOLDER = re.compile(r"@([a-z0-9_]+)@")


class SettingsError(Exception):
    pass


class Settings:
    """The settings file, read so that every fault names its place."""

    def __init__(self, path, ports):
        self.path = path
        self.cfg = configparser.RawConfigParser(inline_comment_prefixes=None)
        self.cfg.optionxform = str
        try:
            with open(path, encoding="utf-8") as f:
                self.cfg.read_file(f)
        except (OSError, UnicodeDecodeError) as e:
            raise SettingsError("%s: cannot be read: %s" % (path, e))
        except configparser.Error as e:
            raise SettingsError("%s: %s" % (path, " ".join(str(e).split())))
        self.ports = ports

    def fail(self, section, key, why):
        raise SettingsError("%s: [%s] %s: %s" % (self.path, section, key, why))

    def get(self, section, key):
        if not self.cfg.has_section(section):
            self.fail(section, key, "missing (no [%s] section)" % section)
        if not self.cfg.has_option(section, key):
            self.fail(section, key, "missing")
        value = self.cfg.get(section, key).strip()
        if not value:
            self.fail(section, key, "empty")

        def port(m):
            if m.group(1) not in self.ports:
                self.fail(section, key, "no service port named @%s@" % m.group(1))
            return str(self.ports[m.group(1)])
        return PLACEHOLDER.sub(port, value)

    def integer(self, section, key, low, high):
        text = self.get(section, key)
        try:
            value = int(text, 0)
        except ValueError:
            self.fail(section, key, "not a number: %r" % text)
        if not low <= value <= high:
            self.fail(section, key, "%d is outside %d..%d" % (value, low, high))
        return value

    def ascii_key(self, section, key):
        text = self.get(section, key)
        if len(text) != 16 or not text.isascii() or not text.isprintable():
            self.fail(section, key, "must be 16 printable ASCII characters")
        return text.encode("ascii")

    def endpoint(self, section, key, with_port):
        text = self.get(section, key)
        host, colon, port = text.rpartition(":") if with_port else (text, "", "")
        if with_port and (not colon or not host or not port.isdigit() or
                          not 0 < int(port) < 65536):
            self.fail(section, key, "must be host:port, not %r" % text)
        if any(c.isspace() for c in text):
            self.fail(section, key, "must not hold spaces: %r" % text)
        return text


def parse_ports(items):
    ports = {}
    for item in items:
        name, _, value = item.partition("=")
        ports[name] = int(value)
    return ports


def openssl(args):
    return subprocess.run(["openssl"] + args, check=True, capture_output=True, text=True).stdout


def settings_path(settings, arg):
    """A file named in the settings: as given (absolute, or from the build
    folder), else beside the settings file."""
    return arg if os.path.isfile(arg) else os.path.join(
        os.path.dirname(os.path.abspath(settings.path)), arg)


def modulus_of(args):
    return bytes.fromhex(openssl(args + ["-noout", "-modulus"]).strip().split("=", 1)[1])


def rsa_public(settings, variant, keys_dir):
    """Returns (modulus bytes, exponent, private key path or None)."""
    key = "config_key_%d" % variant
    spec = settings.get("keys", key)
    kind, _, arg = spec.partition(":")
    try:
        if kind == "generate" and arg:
            os.makedirs(keys_dir, exist_ok=True)
            private = os.path.join(keys_dir, arg + ".pem")
            if not os.path.exists(private):
                openssl(["genrsa", "-out", private, "1024"])
            openssl(["rsa", "-in", private, "-pubout", "-out",
                     os.path.join(keys_dir, arg + ".pub.pem")])
            args = ["rsa", "-in", private]
        elif kind == "file" and arg:
            private = None
            path = settings_path(settings, arg)
            if not os.path.isfile(path):
                settings.fail("keys", key, "no such file: %s" % path)
            args = ["rsa", "-pubin", "-in", path]
        else:
            settings.fail("keys", key, "must be generate:NAME or file:PATH, not %r" % spec)
        text = openssl(args + ["-noout", "-text"])
        modulus = modulus_of(args)
    except subprocess.CalledProcessError as e:
        first = (e.stderr or "").strip().splitlines()[:1]
        settings.fail("keys", key, "not a readable RSA key%s" % (": " + first[0] if first else ""))
    exponent = 65537
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("publicExponent:") or line.startswith("Exponent:"):
            exponent = int(line.split(":")[1].split()[0])
    # The installer's public-key operation takes 1024 to 4096 bits in 32-bit words.
    if not 128 <= len(modulus) <= 512 or len(modulus) % 4:
        settings.fail("keys", key, "must be an RSA key of 1024 to 4096 bits, a multiple of 32, "
                      "not %d bits" % (len(modulus) * 8))
    # The signing half, when the settings name it (the local services sign with
    # it); never read into the program.
    private_key = "config_private_key_%d" % variant
    if kind == "file" and settings.cfg.has_option("keys", private_key):
        private = settings_path(settings, settings.get("keys", private_key))
        if not os.path.isfile(private):
            settings.fail("keys", private_key, "no such file: %s" % private)
        try:
            pair = modulus_of(["rsa", "-in", private, "-passin", "pass:"])
        except subprocess.CalledProcessError:
            settings.fail("keys", private_key, "not a readable, unencrypted RSA private key")
        if pair != modulus:
            settings.fail("keys", private_key, "is not the private half of %s" % key)
        private = os.path.abspath(private)
    return modulus, exponent, private


def c_array(values, per_line=16):
    items = [str(v) for v in values]
    lines = [", ".join(items[i:i + per_line]) for i in range(0, len(items), per_line)]
    return "{\n    " + ",\n    ".join(lines) + "}" if items else "{}"


def read_settings(path, ports, keys_dir):
    s = Settings(path, ports)
    text = s.get("scramble", "table")
    try:
        table = [int(x.strip(), 0) for x in text.split(",")]
    except ValueError:
        s.fail("scramble", "table", "not a list of numbers: %r" % text)
    if len(table) != 7 or any(not 0 < v < 0x80 for v in table):
        s.fail("scramble", "table", "must hold seven values 1..127")
    return {
        "table": table,
        "texts": [s.get("texts", name) for name in TEXTS],
        "report_key": s.ascii_key("keys", "report_key"),
        "city_key": s.ascii_key("keys", "city_key"),
        "mask": s.integer("keys", "string_mask", 0, 0xFF),
        "rsa": [rsa_public(s, i, keys_dir) for i in range(2)],
        "endpoints": {name: s.endpoint("endpoints", name, with_port=name != "probe_host")
                      for name in ENDPOINTS},
        "dpi": read_dpi(s),
        "signing": read_signing(s),
    }


def read_report_settings(path):
    """The report key and the string mask alone: what the statistics service
    shares with the installer. Read like the build reads them."""
    s = Settings(path, {})
    return s.ascii_key("keys", "report_key"), s.integer("keys", "string_mask", 0, 0xFF)


def read_dpi(s):
    """Display scaling defaults: optional, since a vendor may leave scaling off."""
    dpi = {"switch": 0, "mode": 2, "supportprocess": "", "supportrate": "1.0|1.2|1.5"}
    if not s.cfg.has_section("dpi"):
        return dpi
    for key in ("switch", "mode"):
        if s.cfg.has_option("dpi", key):
            dpi[key] = s.integer("dpi", key, 0, 2 if key == "mode" else 1)
    for key in ("supportprocess", "supportrate"):
        if s.cfg.has_option("dpi", key):
            value = s.get("dpi", key)
            if '"' in value or "\\" in value:
                s.fail("dpi", key, "must not hold quotes or backslashes")
            dpi[key] = value
    return dpi


def read_signing(s):
    """The Authenticode signing of the shipped executable: optional; without a
    certificate the build stays unsigned."""
    if not s.cfg.has_section("signing") or not s.cfg.has_option("signing", "certificate"):
        return None
    signing = {"certificate": settings_path(s, s.get("signing", "certificate"))}
    if not os.path.isfile(signing["certificate"]):
        s.fail("signing", "certificate", "no such file: %s" % signing["certificate"])
    key = s.get("signing", "key")
    # A PKCS#11 URI names a key on a token; anything else is a key file.
    if not key.startswith("pkcs11:"):
        key = settings_path(s, key)
        if not os.path.isfile(key):
            s.fail("signing", "key", "no such file: %s" % key)
    signing["key"] = key
    for name in ("pkcs11_module", "pkcs11_engine", "password_file", "ca"):
        if s.cfg.has_option("signing", name):
            path = settings_path(s, s.get("signing", name))
            if not os.path.isfile(path):
                s.fail("signing", name, "no such file: %s" % path)
            signing[name] = os.path.abspath(path)
    if s.cfg.has_option("signing", "timestamp"):
        signing["timestamp"] = s.get("signing", "timestamp")
    if key.startswith("pkcs11:") and "pkcs11_module" not in signing:
        s.fail("signing", "pkcs11_module", "missing: the key is on a PKCS#11 token")
    signing["certificate"] = os.path.abspath(signing["certificate"])
    return signing


def generate_cpp(d):
    table = d["table"]
    out = ["// Generated from the deployment settings file; do not edit.",
           "#include <cstddef>", "#include <cstdint>", "", "namespace deploy::generated {", ""]
    out.append("extern const uint16_t kScrambleTable[7] = %s;" % c_array(table))
    for i, t in enumerate(d["texts"]):
        units = t.encode("utf-16-le")
        units = [units[k] | units[k + 1] << 8 for k in range(0, len(units), 2)]
        out.append("static const uint16_t kText%d[] = %s;" % (i, c_array(
            [u ^ table[k % 7] for k, u in enumerate(units)] or [0])))
    texts = d["texts"]
    out.append("extern const uint16_t* const kTexts[%d] = {%s};" % (
        len(texts), ", ".join("kText%d" % i for i in range(len(texts)))))
    out.append("extern const size_t kTextSizes[%d] = {%s};" % (
        len(texts), ", ".join(str(len(t.encode("utf-16-le")) // 2) for t in texts)))
    for i, (mod, exp, _) in enumerate(d["rsa"]):
        out.append("extern const uint8_t kConfigModulus%d[%d] = %s;" % (i, len(mod), c_array(mod)))
        out.append("extern const size_t kConfigModulusSize%d = %d;" % (i, len(mod)))
        out.append("extern const uint32_t kConfigExponent%d = %d;" % (i, exp))
    # The keys are scrambled like the texts, so that neither is in the image in the clear.
    for name, key in (("kReportKey", d["report_key"]), ("kCityKey", d["city_key"])):
        out.append("extern const uint8_t %s[16] = %s;" % (
            name, c_array([b ^ table[k % 7] for k, b in enumerate(key)])))
    out.append("extern const uint8_t kStringMask = %d;" % d["mask"])
    for name in ENDPOINTS:
        out.append("extern const wchar_t k_%s[] = L\"%s\";" % (name, d["endpoints"][name]))
    # Display scaling defaults; a settings file beside the executable overrides them.
    out.append("extern const int k_dpi_switch = %d;" % d["dpi"]["switch"])
    out.append("extern const int k_dpi_mode = %d;" % d["dpi"]["mode"])
    for key in ("supportprocess", "supportrate"):
        out.append("extern const wchar_t k_dpi_%s[] = L\"%s\";" % (key, d["dpi"][key]))
    out += ["", "}  // namespace deploy::generated", ""]
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ini", required=True)
    ap.add_argument("--out-cpp", required=True)
    ap.add_argument("--out-json", required=True)
    ap.add_argument("--keys", required=True)
    ap.add_argument("--ports", nargs="*", default=[], metavar="NAME=PORT",
                    help="ports of the local services")
    a = ap.parse_args()
    ports = parse_ports(a.ports)
    try:
        d = read_settings(a.ini, ports, a.keys)
    except SettingsError as e:
        print("error: %s" % e, file=sys.stderr)
        return 1

    new = generate_cpp(d)
    if not os.path.exists(a.out_cpp) or open(a.out_cpp).read() != new:
        with open(a.out_cpp, "w") as f:
            f.write(new)

    info = {
        "texts": dict(zip(TEXTS, d["texts"])),
        "report_key": d["report_key"].decode(), "city_key": d["city_key"].decode(),
        "string_mask": d["mask"],
        "config_private_keys": [r[2] for r in d["rsa"]],
        "endpoints": d["endpoints"],
        "services": ports,
        "signing": d["signing"],
        "settings": os.path.abspath(a.ini),  # what the services of this build read
    }
    with open(a.out_json, "w") as f:
        json.dump(info, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
