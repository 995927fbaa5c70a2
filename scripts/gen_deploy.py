#!/usr/bin/env python3
"""Turns a deployment settings file into generated C++ data and a JSON file
for the local services. Texts are scrambled with the seven-value table; keys
named "generate:NAME" become test RSA key pairs in the keys folder. Values may
name the ports of the local services as @NAME@ (config_port, packet_port,
report_port, city_port_1, city_port_2), which the build gives with --ports."""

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


def parse_int(text):
    return int(text.strip(), 0)


def rsa_public(spec, keys_dir):
    """Returns (modulus bytes, exponent, private key path or None)."""
    kind, _, arg = spec.partition(":")
    if kind == "generate":
        os.makedirs(keys_dir, exist_ok=True)
        private = os.path.join(keys_dir, arg + ".pem")
        if not os.path.exists(private):
            subprocess.run(["openssl", "genrsa", "-out", private, "1024"], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        public = os.path.join(keys_dir, arg + ".pub.pem")
        subprocess.run(["openssl", "rsa", "-in", private, "-pubout", "-out", public], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        args = ["openssl", "rsa", "-in", private]
    elif kind == "file":
        private = None
        args = ["openssl", "rsa", "-pubin", "-in", arg]
    else:
        sys.exit("unknown key source: " + spec)
    text = subprocess.run(args + ["-noout", "-text"], check=True, capture_output=True,
                          text=True).stdout
    modulus = subprocess.run(args + ["-noout", "-modulus"], check=True, capture_output=True,
                             text=True).stdout.strip().split("=", 1)[1]
    exponent = 65537
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("publicExponent:") or line.startswith("Exponent:"):
            exponent = int(line.split(":")[1].split()[0])
    data = bytes.fromhex(modulus)
    if len(data) != 128:
        sys.exit("configuration keys must be 1024-bit")
    return data, exponent, private


PLACEHOLDER = re.compile(r"@([a-z0-9_]+)@")


def parse_ports(items):
    ports = {}
    for item in items:
        name, _, value = item.partition("=")
        ports[name] = int(value)
    return ports


def substitute_ports(cfg, path, ports):
    """Puts the build's service ports where a value names them."""
    for section in cfg.sections():
        for key, value in cfg.items(section):
            def port(m, section=section, key=key):
                if m.group(1) not in ports:
                    sys.exit("%s: [%s] %s: no service port named @%s@"
                             % (path, section, key, m.group(1)))
                return str(ports[m.group(1)])
            cfg.set(section, key, PLACEHOLDER.sub(port, value))


def c_array(values, per_line=16):
    items = [str(v) for v in values]
    lines = [", ".join(items[i:i + per_line]) for i in range(0, len(items), per_line)]
    return "{\n    " + ",\n    ".join(lines) + "}" if items else "{}"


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

    cfg = configparser.RawConfigParser(inline_comment_prefixes=None)
    cfg.optionxform = str
    cfg.read(a.ini, encoding="utf-8")
    substitute_ports(cfg, a.ini, ports)

    table = [parse_int(x) for x in cfg["scramble"]["table"].split(",")]
    if len(table) != 7 or any(not 0 < v < 0x80 for v in table):
        sys.exit("scramble table must hold seven values 1..127")

    texts = [cfg["texts"][name] for name in TEXTS]
    keys = cfg["keys"]
    report_key = keys["report_key"].encode("ascii")
    city_key = keys["city_key"].encode("ascii")
    if len(report_key) != 16 or len(city_key) != 16:
        sys.exit("report_key and city_key must be 16 ASCII characters")
    mask = parse_int(keys["string_mask"]) & 0xFF
    rsa = [rsa_public(keys["config_key_%d" % i], a.keys) for i in range(2)]
    ep = cfg["endpoints"]

    out = ["// Generated from the deployment settings file; do not edit.",
           "#include <cstddef>", "#include <cstdint>", "", "namespace deploy::generated {", ""]
    out.append("extern const uint16_t kScrambleTable[7] = %s;" % c_array(table))
    for i, t in enumerate(texts):
        units = t.encode("utf-16-le")
        units = [units[k] | units[k + 1] << 8 for k in range(0, len(units), 2)]
        out.append("static const uint16_t kText%d[] = %s;" % (i, c_array(
            [u ^ table[k % 7] for k, u in enumerate(units)] or [0])))
    out.append("extern const uint16_t* const kTexts[%d] = {%s};" % (
        len(texts), ", ".join("kText%d" % i for i in range(len(texts)))))
    out.append("extern const size_t kTextSizes[%d] = {%s};" % (
        len(texts), ", ".join(str(len(t.encode("utf-16-le")) // 2) for t in texts)))
    for i, (mod, exp, _) in enumerate(rsa):
        out.append("extern const uint8_t kConfigModulus%d[128] = %s;" % (i, c_array(mod)))
        out.append("extern const uint32_t kConfigExponent%d = %d;" % (i, exp))
    out.append("extern const uint8_t kReportKey[16] = %s;" % c_array(report_key))
    out.append("extern const uint8_t kCityKey[16] = %s;" % c_array(city_key))
    out.append("extern const uint8_t kStringMask = %d;" % mask)
    for name in ("city_1", "city_2", "probe_host"):
        out.append("extern const wchar_t k_%s[] = L\"%s\";" % (name, ep[name]))
    # Display scaling defaults; a settings file beside the executable overrides them.
    dpi = cfg["dpi"] if cfg.has_section("dpi") else {}
    out.append("extern const int k_dpi_switch = %d;" % parse_int(dpi.get("switch", "0")))
    out.append("extern const int k_dpi_mode = %d;" % parse_int(dpi.get("mode", "2")))
    for key, default in (("supportprocess", ""), ("supportrate", "1.0|1.2|1.5")):
        value = dpi.get(key, default)
        if '"' in value or "\\" in value:
            sys.exit("dpi %s must not hold quotes or backslashes" % key)
        out.append("extern const wchar_t k_dpi_%s[] = L\"%s\";" % (key, value))
    out += ["", "}  // namespace deploy::generated", ""]

    new = "\n".join(out)
    if not os.path.exists(a.out_cpp) or open(a.out_cpp).read() != new:
        with open(a.out_cpp, "w") as f:
            f.write(new)

    info = {
        "texts": dict(zip(TEXTS, texts)),
        "report_key": report_key.decode(), "city_key": city_key.decode(), "string_mask": mask,
        "config_private_keys": [r[2] for r in rsa],
        "endpoints": {k: ep[k] for k in ep},
        "services": ports,
    }
    with open(a.out_json, "w") as f:
        json.dump(info, f, indent=2)


if __name__ == "__main__":
    main()
