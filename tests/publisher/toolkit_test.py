#!/usr/bin/env python3
"""The publisher's toolkit as a release engineer uses it, through the
`publish` command: keys, configuration check, sign and open, packets and
channel copies, with the errors a user meets.

  toolkit_test.py SOURCE_DIR WORK_DIR"""

import base64
import functools
import hashlib
import http.server
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import threading
import unittest

SOURCE, WORK = sys.argv[1], sys.argv[2]
PUBLISH = os.path.join(SOURCE, "publisher", "publish")
sys.path.insert(0, os.path.join(SOURCE, "publisher"))
from torvapub import grammar, naming  # noqa: E402

# A configuration the checker passes: check items of three kinds, two try
# nodes, a library packet with its entry function.
GOOD = """<?xml version="1.0" encoding="utf-8"?>
<root>
  <check>
    <item id="1" name="not in a virtual machine" value="~1">
      <leaf mode="vmvare" id="1" switch="1"/>
    </item>
    <item id="2" name="reader installed" value="1|2">
      <leaf mode="reg" id="1" mainkey="HKLM" subkey="SOFTWARE\\TorvaPDF" keyname="Path" wow64="0" keytype="1"/>
      <leaf mode="kernelobject" id="2" name="torva_$SessionID" type="MUTEX"/>
    </item>
  </check>
  <install>
    <company id="240" version="7">
      <tryno id="12" version="3" Interval="0" condition="1&amp;~2" title="TorvaPDF">
        <dlfile url="http://127.0.0.1:8000/core.exe" md5="00112233445566778899aabbccddeeff" moduletype="exe" path="%TEMP%\\torva\\core.exe" downloadtype="http" sd="1" ndp="0"/>
        <dlfile url="https://cdn.example.com/ext.dll" md5="00112233445566778899AABBCCDDEEFF" moduletype="dll" funcname="InstallPacket" path="%APPDATA%\\ext.dll" downloadtype="http" condition="(1|2)&amp;~2"/>
      </tryno>
      <tryno id="1" version="1">
        <dlfile url="http://127.0.0.1:8000/core.exe" md5="00112233445566778899aabbccddeeff" moduletype="exe" path="%TEMP%\\core.exe" downloadtype="http"/>
      </tryno>
    </company>
  </install>
  <condition>
    <item id="1" expression="1&amp;~2"/>
  </condition>
</root>
"""


def line_of(text, needle):
    return text[:text.index(needle)].count("\n") + 1


def broken(old, new, line=None):
    """GOOD with one change; (text, line of the change)."""
    assert old in GOOD, old
    return GOOD.replace(old, new, 1), line or line_of(GOOD, old)


# (case, configuration, words the fault names); the fault must name the changed line.
BROKEN = [
    ("bad expression", *broken('condition="1&amp;~2" title', 'condition="1&amp;(~2" title'),
     "unbalanced"),
    ("operator without operand", *broken('expression="1&amp;~2"', 'expression="1&amp;"'),
     "expected"),
    ("undefined check id", *broken('expression="1&amp;~2"', 'expression="1&amp;~3"'),
     "check item 3"),
    ("undefined leaf id", *broken('value="1|2"', 'value="1|4"'), "leaf 4"),
    ("negated group in a condition", *broken('condition="(1|2)&amp;~2"', 'condition="~(1|2)"'),
     "negates only"),
    ("dlfile without url", *broken('<dlfile url="https://cdn.example.com/ext.dll" ', '<dlfile '),
     "url"),
    ("md5 of 31 digits", *broken('md5="00112233445566778899AABBCCDDEEFF"',
                                 'md5="00112233445566778899AABBCCDDEEF"'), "32 hexadecimal"),
    ("integer written 1e3", *broken('Interval="0"', 'Interval="1e3"'), "reads it as 1"),
    ("integer with a plus", *broken('ndp="0"', 'ndp="+0"'), "not a plain integer"),
    ("unknown check kind", *broken('mode="vmvare"', 'mode="vmware"'), "check kind"),
    ("leaf lacks an attribute", *broken(' keytype="1"', ''), "keytype"),
    ("unknown root key", *broken('mainkey="HKLM"', 'mainkey="HKXX"'), "mainkey"),
    ("unknown path macro", *broken('%APPDATA%\\ext.dll', '%APP_DATA%\\ext.dll'), "path macro"),
    ("path without file name", *broken('%APPDATA%\\ext.dll', '%APPDATA%\\'), "file name"),
    ("ftp address", *broken('https://cdn.example.com', 'ftp://cdn.example.com'), "http"),
    ("library without entry", *broken(' funcname="InstallPacket"', ''), "funcname"),
    ("try node without packets", *broken(
        '<tryno id="1" version="1">\n        <dlfile url="http://127.0.0.1:8000/core.exe" '
        'md5="00112233445566778899aabbccddeeff" moduletype="exe" path="%TEMP%\\core.exe" '
        'downloadtype="http"/>\n', '<tryno id="1" version="1">\n'), "no <dlfile>"),
    ("try node version 0", *broken('<tryno id="1" version="1">', '<tryno id="1" version="0">'),
     "at least 1"),
    ("duplicate try number", *broken('<tryno id="1" version="1">', '<tryno id="12" version="1">'),
     "twice"),
    ("attribute in the wrong case", *broken('Interval="0"', 'interval="0"'), "case-sensitive"),
    # The parser finds the fault where the next element starts.
    ("not well-formed", *broken('<condition>', '<condition', line_of(GOOD, '<item id="1" expr')),
     "well-formed"),
]


def publish(*args, stdin=None):
    return subprocess.run([sys.executable, PUBLISH] + list(args), capture_output=True,
                          timeout=120, stdin=subprocess.DEVNULL if stdin is None else stdin)


def write(path, data):
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)
    return path


class Toolkit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        # Two complete sets of keys: the vendor's and a stranger's (a foreign key).
        cls.keys = os.path.join(WORK, "keys")
        cls.new_keys = publish("keys", "new", cls.keys, "--settings",
                               os.path.join(SOURCE, "deploy", "local.ini"))
        cls.other = os.path.join(WORK, "other")
        publish("keys", "new", cls.other, "--bits", "2048")
        cls.good = write(os.path.join(WORK, "good.xml"), GOOD)

    def no_traceback(self, result):
        self.assertNotIn(b"Traceback", result.stderr + result.stdout)

    def fails(self, result, *words):
        """Exit status 1 with one line on stderr naming every word."""
        self.no_traceback(result)
        self.assertEqual(result.returncode, 1, result.stderr)
        message = result.stderr.decode()
        for word in words:
            self.assertIn(word, message)
        return message

    # ---- keys new ----

    def test_keys_new_makes_complete_settings_that_build(self):
        self.assertEqual(self.new_keys.returncode, 0, self.new_keys.stderr)
        out = self.new_keys.stdout.decode()
        self.assertEqual(len(re.findall(r"key id [0-9a-f]{16}", out)), 2, out)
        for name in ("config_private.pem", "config1_private.pem"):
            mode = stat.S_IMODE(os.stat(os.path.join(self.keys, name)).st_mode)
            self.assertEqual(mode, 0o600, name)
            with open(os.path.join(self.keys, name), "rb") as f:
                body = f.read().splitlines()[1]
            self.assertNotIn(body, self.new_keys.stdout, "a private key was printed")
        # The settings generator takes them as they are: every key filled.
        result = subprocess.run(
            [sys.executable, os.path.join(SOURCE, "scripts", "gen_deploy.py"),
             "--ini", os.path.join(self.keys, "deploy.ini"), "--out-cpp", os.path.join(WORK, "d.cpp"),
             "--out-json", os.path.join(WORK, "d.json"), "--keys", os.path.join(WORK, "genkeys"),
             "--ports", "config_port=1", "packet_port=2", "report_port=3", "city_port_1=4",
             "city_port_2=5"], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(WORK, "d.cpp")) as f:
            self.assertIn("kConfigModulusSize0 = 384;", f.read())
        with open(os.path.join(WORK, "d.json")) as f:
            info = json.load(f)
        self.assertEqual(info["config_private_keys"],
                         [os.path.join(self.keys, "config_private.pem"),
                          os.path.join(self.keys, "config1_private.pem")])
        self.assertRegex(info["report_key"], r"^[A-Za-z0-9]{16}$")
        self.assertRegex(info["city_key"], r"^[A-Za-z]{16}$")
        # A second set differs in every secret.
        with open(os.path.join(self.keys, "deploy.ini")) as a, \
                open(os.path.join(self.other, "deploy.ini")) as b:
            mine, theirs = a.read(), b.read()
        for key in ("report_key", "city_key", "table"):
            pick = re.compile(r"(?m)^%s = (.*)$" % key)
            self.assertNotEqual(pick.search(mine).group(1), pick.search(theirs).group(1), key)

    def test_keys_new_never_overwrites(self):
        folder = os.path.join(WORK, "again")
        os.makedirs(folder)
        write(os.path.join(folder, "config_public.pem"), "mine")
        self.fails(publish("keys", "new", folder), "config_public.pem", "never overwritten")
        self.assertEqual(sorted(os.listdir(folder)), ["config_public.pem"])
        self.fails(publish("keys", "new", os.path.join(WORK, "k"), "--bits", "1000"), "1000")

    # ---- config check ----

    def test_clean_configuration_gives_one_line_per_try_node(self):
        result = publish("config", "check", self.good)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode().splitlines()
        self.assertEqual(len(lines), 2, lines)
        self.assertIn("tryno 12 version 3: 2 packets (core.exe exe, ext.dll dll)", lines[0])
        self.assertIn("tryno 1 version 1", lines[1])

    def test_broken_configurations_name_their_line(self):
        for case, text, line, words in BROKEN:
            with self.subTest(case):
                path = write(os.path.join(WORK, "broken.xml"), text)
                message = self.fails(publish("config", "check", path))
                faults = [l for l in message.splitlines() if l.startswith(path + ":")
                          and not l.endswith("faults") and not l.endswith("fault")]
                self.assertTrue(faults, message)
                self.assertIn("%s:%d: " % (path, line), faults[0], message)
                self.assertIn(words, faults[0], message)
                print("%-30s %s" % (case, faults[0][len(path) + 1:]))

    def test_sample_configurations_pass(self):
        for name in ("tools/config_service/configs/240.xml",):
            result = publish("config", "check", os.path.join(SOURCE, name))
            self.assertEqual(result.returncode, 0, result.stderr)

    # ---- the grammar table the installer's parser is tested with ----

    def test_grammar_table_expressions(self):
        cases = grammar.table()["expression"]["cases"]
        for c in cases:
            with self.subTest(c["text"]):
                self.assertEqual(grammar.load_time_ok(c["text"]), c["load"])
                for flag, condition in (("strict", False), ("condition_strict", True)):
                    try:
                        expr = grammar.Expression(c["text"], condition=condition)
                        accepted = True
                    except grammar.ExpressionError:
                        accepted = False
                    self.assertEqual(accepted, c[flag], flag)
                # What the checker accepts the installer evaluates with the usual meaning.
                if c["strict"] and c.get("value") is not None:
                    expr = grammar.Expression(c["text"])
                    self.assertEqual(int(expr.evaluate(lambda n: n)), c["value"])
                if c["strict"]:
                    self.assertTrue(c["load"], "the checker accepts what the installer refuses")

    def test_grammar_table_integers(self):
        for c in grammar.table()["integer"]["cases"]:
            with self.subTest(c["text"]):
                self.assertEqual(grammar.atoi(c["text"]), c["atoi"])
                self.assertEqual(grammar.exact_integer(c["text"]), c["exact"])

    # ---- config sign and open ----

    def sign(self, name="good.body", key=None):
        body = os.path.join(WORK, name)
        result = publish("config", "sign", self.good, "--key",
                         key or os.path.join(self.keys, "config_private.pem"), "-o", body)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(body, "rb") as f:
            return body, f.read()

    def test_sign_and_open_round_trip(self):
        body, data = self.sign()
        self.assertRegex(data, rb"^[A-Za-z0-9+/]+=*$")
        self.assertEqual(len(base64.b64decode(data)) % 384, 0)
        result = publish("config", "open", body, "--key", os.path.join(self.keys, "config_public.pem"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, GOOD.encode())

    def test_changed_foreign_and_cut_bodies_are_refused(self):
        body, data = self.sign()
        raw = base64.b64decode(data)
        flipped = bytearray(raw)
        flipped[len(raw) // 2] ^= 0x01
        _, foreign = self.sign("foreign.body", os.path.join(self.other, "config_private.pem"))
        _, variant1 = self.sign("variant1.body", os.path.join(self.keys, "config1_private.pem"))
        cases = [
            ("one bit changed", base64.b64encode(bytes(flipped)), "does not verify"),
            ("another vendor's key", foreign, "another"),
            ("the other address's key", variant1, "does not verify"),
            ("last block cut", base64.b64encode(raw[:-384]), "incomplete"),
            ("last characters cut", data[:-4], "not whole"),
            ("line break added", data[:-4] + b"\n" + data[-4:], "not Base64"),
            ("empty", b"", "Base64"),
        ]
        for case, bad, words in cases:
            with self.subTest(case):
                path = write(os.path.join(WORK, "bad.body"), bad)
                result = publish("config", "open", path, "--key",
                                 os.path.join(self.keys, "config_public.pem"))
                self.fails(result, "refused", words)
                self.assertEqual(result.stdout, b"", "a refused body printed its document")

    def test_sign_refuses_a_configuration_that_fails_its_check(self):
        text, line, _ = BROKEN[0][1], BROKEN[0][2], None
        source = write(os.path.join(WORK, "unsigned.xml"), text)
        out = os.path.join(WORK, "unsigned.body")
        message = self.fails(publish("config", "sign", source, "--key",
                                     os.path.join(self.keys, "config_private.pem"), "-o", out),
                             "not signed")
        self.assertIn("%s:%d:" % (source, line), message)
        self.assertFalse(os.path.exists(out))

    def test_key_errors_are_clear(self):
        ec = os.path.join(WORK, "ec.pem")
        subprocess.run(["openssl", "ecparam", "-genkey", "-name", "prime256v1", "-out", ec],
                       check=True, capture_output=True)
        encrypted = os.path.join(WORK, "encrypted.pem")
        subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt",
                        "rsa_keygen_bits:2048", "-aes-256-cbc", "-pass", "pass:right", "-out",
                        encrypted], check=True, capture_output=True)
        wrong = write(os.path.join(WORK, "wrong.pw"), "wrong\n")
        right = write(os.path.join(WORK, "right.pw"), "right\n")
        small = os.path.join(WORK, "small.pem")
        subprocess.run(["openssl", "genrsa", "-out", small, "768"], check=True, capture_output=True)
        public = os.path.join(self.keys, "config_public.pem")
        out = os.path.join(WORK, "k.body")
        cases = [
            (["--key", os.path.join(WORK, "missing.pem")], "no such private key file"),
            (["--key", public], "public key"),
            (["--key", ec], "RSA keys only"),
            (["--key", encrypted], "encrypted"),
            (["--key", encrypted, "--password-file", wrong], "wrong password"),
            (["--key", small], "768 bits"),
            (["--key", self.good], "not a PEM or DER private key"),
        ]
        for extra, words in cases:
            with self.subTest(words):
                self.fails(publish("config", "sign", self.good, "-o", out, *extra), words)
        result = publish("config", "sign", self.good, "-o", out, "--key", encrypted,
                         "--password-file", right)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.fails(publish("config", "check", os.path.join(WORK, "nowhere.xml")), "no such file")
        self.fails(publish("config", "open", out, "--key", ec), "RSA keys only")
        self.fails(publish("config", "open", os.path.join(WORK, "none.body"), "--key", public),
                   "no such")

    # ---- stub ----

    def test_naming_table(self):
        with open(os.path.join(SOURCE, "tests", "install", "data", "own_names.json")) as f:
            cases = json.load(f)["cases"]
        for c in cases:
            with self.subTest(c["name"]):
                expected = dict(c)
                del expected["name"]
                self.assertEqual(naming.reading(c["name"]), expected)

    def test_stub_names_read_back_as_asked(self):
        setup = write(os.path.join(WORK, "setup.exe"), b"MZ" + b"\0" * 62 + b"rest of it")
        out = os.path.join(WORK, "stubs")
        cases = [
            ([], "TorvaPDF_240_12_1.2.3.4.exe"),
            (["--tag", "demo01"], "TorvaPDF_demo01_240_12_1.2.3.4.exe"),
            (["--silent"], "TorvaPDF_240_12_silent_1.2.3.4.exe"),
            (["--tag", "demo01", "--silent"], "TorvaPDF_silent_demo01_240_12_1.2.3.4.exe"),
        ]
        for extra, name in cases:
            with self.subTest(name):
                result = publish("stub", setup, "--cid", "240", "--tid", "12", "--version",
                                 "1.2.3.4", "-o", out, *extra)
                self.assertEqual(result.returncode, 0, result.stderr)
                path = os.path.join(out, name)
                self.assertEqual(result.stdout.decode().splitlines()[0], path)
                with open(path, "rb") as a, open(setup, "rb") as b:
                    self.assertEqual(a.read(), b.read())
                r = naming.reading(name)
                self.assertEqual((r["cid"], r["tid"], r["silent"], r["channel"]),
                                 (240, 12, "--silent" in extra, "demo01" if extra[:1] == ["--tag"] else ""))

    def test_stub_refuses_what_the_installer_reads_otherwise(self):
        setup = write(os.path.join(WORK, "setup.exe"), b"MZ" + b"\0" * 62)
        out = os.path.join(WORK, "refused")
        cases = [
            (["--cid", "123456", "--tid", "1", "--version", "1.2.3.4"], "cid 240"),
            (["--cid", "70000", "--tid", "1", "--version", "1.2.3.4", "--silent"], "cid 240"),
            (["--cid", "-5", "--tid", "1", "--version", "1.2.3.4"], "cid"),
            (["--cid", "1", "--tid", "2", "--version", "1.0.0.1"], "1.1.1.1"),
            (["--cid", "1", "--tid", "2", "--version", "1.2.3"], "four numbers"),
            (["--cid", "1", "--tid", "2", "--version", "1.2.3.4", "--tag", "short"], "channel"),
            (["--cid", "1", "--tid", "2", "--version", "1.2.3.4", "--tag", "with_under"],
             "channel"),
            (["--cid", "1", "--tid", "2", "--version", "1.2.3.4", "--tag", "chan01", "--name",
              "Setup"], "channel"),
        ]
        for args, words in cases:
            with self.subTest(" ".join(args)):
                self.fails(publish("stub", setup, "-o", out, *args), words)
                self.assertFalse(os.path.exists(out) and os.listdir(out))
        self.fails(publish("stub", self.good, "--cid", "1", "--tid", "2", "--version", "1.2.3.4",
                           "-o", out), "not a Windows executable")
        self.fails(publish("stub", os.path.join(WORK, "nope.exe"), "--cid", "1", "--tid", "2",
                           "--version", "1.2.3.4", "-o", out), "no such file")

    # ---- packet add ----

    def test_packet_add_with_and_without_url(self):
        served = os.path.join(WORK, "served")
        os.makedirs(served, exist_ok=True)
        data = os.urandom(200000)
        packet = write(os.path.join(served, "core.exe"), data)
        write(os.path.join(served, "other.exe"), data[:-1] + b"x")
        handler = functools.partial(QuietHandler, directory=served)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        try:
            result = publish("packet", "add", packet)
            self.assertEqual(result.returncode, 0, result.stderr)
            out = result.stdout.decode()
            self.assertIn('md5="%s"' % hashlib.md5(data).hexdigest(), out)
            self.assertIn(hashlib.sha256(data).hexdigest(), out)
            self.assertIn("200000 bytes", out)
            self.assertNotIn("url=", out)

            result = publish("packet", "add", packet, "--url", base + "core.exe")
            self.assertEqual(result.returncode, 0, result.stderr)
            entry = result.stdout.decode().splitlines()[1]
            # The entry it prints is one the checker passes inside a try node.
            config = GOOD.replace('<tryno id="1" version="1">', '<tryno id="1" version="1">\n' + entry)
            check = publish("config", "check", write(os.path.join(WORK, "packet.xml"), config))
            self.assertEqual(check.returncode, 0, check.stderr)

            self.fails(publish("packet", "add", packet, "--url", base + "other.exe"),
                       "serves other bytes")
            self.fails(publish("packet", "add", packet, "--url", base + "missing.exe"), "404")
            self.fails(publish("packet", "add", os.path.join(WORK, "none.exe")), "no such file")
        finally:
            server.shutdown()
            server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
