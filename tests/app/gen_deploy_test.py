#!/usr/bin/env python3
"""The deployment settings generator on vendor-style files: a complete one
builds; one lacking a key, or with a malformed one, stops with one line that
names the file, the section and the key, and no traceback.

  gen_deploy_test.py SOURCE_DIR WORK_DIR"""

import json
import os
import re
import subprocess
import sys
import unittest

SOURCE, WORK = sys.argv[1], sys.argv[2]
GEN = os.path.join(SOURCE, "scripts", "gen_deploy.py")

# A vendor's file: real addresses, no port placeholders, public keys by file.
VENDOR = """\
[scramble]
table = 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77

[texts]
config_url_0 = https://config.example.test/c/{cid}?t={time}
config_url_1 = https://config.example.test/c/{cid}/{tid}?t={time}
report_url = https://report.example.test/r
agreement_url = https://www.example.test/agreement.html
privacy_url = https://www.example.test/privacy.html
uninstall_key = SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Example
uninstall_history_key = Software\\Example\\UninstallRecord
proxy_key = Software\\Example\\Proxy
environment_library = userenv.dll
shell_process = explorer.exe
browser_program = iexplore.exe
browser_path = Internet Explorer\\iexplore.exe

[keys]
config_key_0 = file:vendor0.pub.pem
config_key_1 = file:vendor1.pub.pem
config_private_key_1 = vendor1.pem
report_key = AbCdEfGh12345678
string_mask = 0x3C
city_key = ZyXwVuTsRqPoNmLk

[endpoints]
city_1 = city1.example.test:8080
city_2 = city2.example.test:8080
probe_host = www.example.test
"""


def without(text, key):
    return re.sub(r"(?m)^%s = .*\n" % re.escape(key), "", text)


def replaced(text, key, value):
    return re.sub(r"(?m)^(%s = ).*$" % re.escape(key), lambda m: m.group(1) + value, text)


# (case, settings text, section, key) of files that must stop the build.
BAD = [
    ("no browser_program", without(VENDOR, "browser_program"), "texts", "browser_program"),
    ("no report_key", without(VENDOR, "report_key"), "keys", "report_key"),
    ("empty privacy_url", replaced(VENDOR, "privacy_url", ""), "texts", "privacy_url"),
    ("short report_key", replaced(VENDOR, "report_key", "AbCdEfGh1234567"), "keys", "report_key"),
    ("non-ASCII city_key", replaced(VENDOR, "city_key", "ZyXwVuTsRqPoNmL\u00e9"), "keys", "city_key"),
    ("string_mask not a number", replaced(VENDOR, "string_mask", "0xZZ"), "keys", "string_mask"),
    ("string_mask too large", replaced(VENDOR, "string_mask", "0x1FF"), "keys", "string_mask"),
    ("six scramble values", replaced(VENDOR, "table", "1, 2, 3, 4, 5, 6"), "scramble", "table"),
    ("scramble value 0", replaced(VENDOR, "table", "0, 2, 3, 4, 5, 6, 7"), "scramble", "table"),
    ("key source unknown", replaced(VENDOR, "config_key_0", "pem:vendor0"), "keys", "config_key_0"),
    ("key file missing", replaced(VENDOR, "config_key_1", "file:nowhere.pem"), "keys", "config_key_1"),
    ("key file not a key", replaced(VENDOR, "config_key_1", "file:not_a_key.pem"), "keys",
     "config_key_1"),
    ("key of 768 bits", replaced(VENDOR, "config_key_0", "file:small.pub.pem"), "keys", "config_key_0"),
    ("key of 4128 bits", replaced(VENDOR, "config_key_0", "file:huge.pub.pem"), "keys", "config_key_0"),
    ("private half of another key", replaced(VENDOR, "config_private_key_1", "vendor0.pem"), "keys",
     "config_private_key_1"),
    ("private half missing", replaced(VENDOR, "config_private_key_1", "nowhere.pem"), "keys",
     "config_private_key_1"),
    ("signing certificate missing", VENDOR + "\n[signing]\ncertificate = nowhere.crt\nkey = vendor0.pem\n",
     "signing", "certificate"),
    ("token key without module", VENDOR + "\n[signing]\ncertificate = vendor0.pub.pem\n"
     "key = pkcs11:token=t;object=k\n", "signing", "pkcs11_module"),
    ("city_1 without port", replaced(VENDOR, "city_1", "city1.example.test"), "endpoints", "city_1"),
    ("no endpoints section", VENDOR[:VENDOR.index("[endpoints]")], "endpoints", "city_1"),
    ("unknown port placeholder", replaced(VENDOR, "report_url", "http://127.0.0.1:@nope_port@/r"),
     "texts", "report_url"),
]


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, capture_output=True)


class GenDeploy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(WORK, exist_ok=True)
        for name, bits in (("vendor0", 1024), ("vendor1", 1024), ("big", 3072), ("small", 768),
                           ("huge", 4128)):
            private = os.path.join(WORK, name + ".pem")
            if not os.path.exists(private):
                openssl("genrsa", "-out", private, str(bits))
            openssl("rsa", "-in", private, "-pubout", "-out", os.path.join(WORK, name + ".pub.pem"))
        with open(os.path.join(WORK, "not_a_key.pem"), "w") as f:
            f.write("-----BEGIN PUBLIC KEY-----\nbm90IGEga2V5\n-----END PUBLIC KEY-----\n")

    def run_gen(self, text, name):
        ini = os.path.join(WORK, name + ".ini")
        with open(ini, "w", encoding="utf-8") as f:
            f.write(text)
        out = os.path.join(WORK, name)
        return ini, subprocess.run(
            [sys.executable, GEN, "--ini", ini, "--out-cpp", out + ".cpp", "--out-json",
             out + ".json", "--keys", os.path.join(WORK, "keys"), "--ports",
             "config_port=1001", "packet_port=1002"],
            capture_output=True, text=True, timeout=60)

    def test_vendor_file_builds(self):
        _, result = self.run_gen(VENDOR, "vendor")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(WORK, "vendor.cpp")) as f:
            cpp = f.read()
        self.assertIn('k_city_1[] = L"city1.example.test:8080"', cpp)
        self.assertNotIn("AbCdEfGh", cpp)

    def test_keys_of_any_size_the_installer_takes(self):
        # A 3072-bit key: its whole modulus goes into the program; the private
        # half named beside it is recorded for the local services, not compiled in.
        text = VENDOR.replace("config_key_0 = file:vendor0.pub.pem",
                              "config_key_0 = file:big.pub.pem\nconfig_private_key_0 = big.pem")
        _, result = self.run_gen(text, "big")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(WORK, "big.cpp")) as f:
            cpp = f.read()
        self.assertIn("kConfigModulusSize0 = 384;", cpp)
        self.assertIn("kConfigModulusSize1 = 128;", cpp)
        with open(os.path.join(WORK, "big.json")) as f:
            info = json.load(f)
        self.assertEqual(info["config_private_keys"],
                         [os.path.join(WORK, "big.pem"), os.path.join(WORK, "vendor1.pem")])

    def test_signing_settings_reach_the_build(self):
        # Unsigned by default; a certificate and key named beside the settings
        # are handed on by full path for the build's signing step.
        _, result = self.run_gen(VENDOR, "plain")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(WORK, "plain.json")) as f:
            self.assertIsNone(json.load(f)["signing"])
        text = VENDOR + "\n[signing]\ncertificate = vendor0.pub.pem\nkey = vendor0.pem\n" \
            "timestamp = http://127.0.0.1:9/tsa\n"
        _, result = self.run_gen(text, "signed")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(WORK, "signed.json")) as f:
            signing = json.load(f)["signing"]
        self.assertEqual(signing, {"certificate": os.path.join(WORK, "vendor0.pub.pem"),
                                   "key": os.path.join(WORK, "vendor0.pem"),
                                   "timestamp": "http://127.0.0.1:9/tsa"})

    def test_bad_files_stop_with_one_line(self):
        for case, text, section, key in BAD:
            with self.subTest(case):
                ini, result = self.run_gen(text, "bad")
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertNotIn("Traceback", result.stderr)
                self.assertIn("%s: [%s] %s:" % (ini, section, key), lines[0])
                print("%-26s %s" % (case, lines[0]))

    def test_file_that_is_no_settings_file(self):
        ini, result = self.run_gen("just some text\n", "garbage")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertIn(ini, result.stderr)
        self.assertNotIn("Traceback", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
