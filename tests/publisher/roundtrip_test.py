#!/usr/bin/env python3
"""The toolkit's round trip through this build, whose deployment settings
`publish keys new` made (see CMakeLists.txt): a configuration checked and
signed by `publish config sign` and served as it is by the configuration
service, a channel copy named by `publish stub`, and a silent install that
takes it and installs; a changed body, a body signed with another vendor's key
and a body whose last block is cut are refused by `publish config open` and by
the installer (silent exit code 10, nothing installed).

  roundtrip_test.py SOURCE_DIR BINARY_DIR SETUP_EXE PACKETS_DIR WINE_RUN WORK_DIR"""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import unittest
import urllib.request

SOURCE, BINARY, SETUP, PACKETS, WINE_RUN, WORK = sys.argv[1:7]
PUBLISH = os.path.join(SOURCE, "publisher", "publish")
COMPANY, TRYNO = 7301, 5
SERVICES = os.environ["TORVA_SERVICES_DIR"]
PREFIX = os.environ["TORVA_WINEPREFIX"]
SCALE = float(os.environ.get("TORVA_TIME_SCALE", "1") or 1)
EXIT_PREPARE_FAILED = 10  # silent exit code: configuration, conditions or download

CONFIG = """<?xml version="1.0" encoding="utf-8"?>
<root>
  <check>
    <item id="1" name="not in a virtual machine" value="~1">
      <leaf mode="vmvare" id="1" switch="1"/>
    </item>
  </check>
  <install>
    <company id="{cid}" version="2">
      <tryno id="{tid}" version="1" Interval="0" condition="1" title="TorvaPDF">
        {exe}
        {dll}
      </tryno>
    </company>
  </install>
  <condition>
    <item id="1" expression="1"/>
  </condition>
</root>
"""


def publish(*args):
    return subprocess.run([sys.executable, PUBLISH] + list(args), capture_output=True,
                          timeout=300)


def post(url, data):
    request = urllib.request.Request(url, data=data, method="POST")
    with urllib.request.urlopen(request, timeout=30) as response:
        return response.status


class RoundTrip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        with open(os.path.join(BINARY, "generated", "deploy.json")) as f:
            cls.deploy = json.load(f)
        cls.private = cls.deploy["config_private_keys"][0]
        ports = cls.deploy["services"]
        cls.config_origin = "http://127.0.0.1:%d" % ports["config_port"]
        cls.packet_origin = "http://127.0.0.1:%d" % ports["packet_port"]
        # Another vendor's keys: a body signed with them is foreign to this build.
        cls.foreign = os.path.join(WORK, "foreign-keys")
        result = publish("keys", "new", cls.foreign, "--bits", "2048")
        assert result.returncode == 0, result.stderr
        # The test packets, served by the packet service; their entries made by packet add.
        served = os.path.join(SERVICES, "packets", "roundtrip")
        os.makedirs(served, exist_ok=True)
        entries = {}
        for name in ("packet_exe.exe", "packet_dll.dll"):
            shutil.copy(os.path.join(PACKETS, name), os.path.join(served, name))
            result = publish("packet", "add", os.path.join(PACKETS, name), "--url",
                             "%s/packets/roundtrip/%s" % (cls.packet_origin, name))
            assert result.returncode == 0, result.stderr
            entry = result.stdout.decode().splitlines()[1]
            folder = "%TEMP%\\torva-roundtrip\\" + ("core.exe" if name.endswith("exe") else "ext.dll")
            entry = re.sub(r'path="[^"]*"', lambda m: 'path="%s"' % folder, entry)
            if name.endswith("dll"):
                entry = entry.replace("<dlfile ", '<dlfile funcname="InstallPacket" ')
            entries[name] = entry
        cls.source = os.path.join(WORK, "channel.xml")
        with open(cls.source, "w") as f:
            f.write(CONFIG.format(cid=COMPANY, tid=TRYNO, exe=entries["packet_exe.exe"],
                                  dll=entries["packet_dll.dll"]))
        # The channel's copy of this build's installer.
        result = publish("stub", SETUP, "--cid", str(COMPANY), "--tid", str(TRYNO), "--version",
                         "1.2.3.4", "--silent", "-o", os.path.join(WORK, "channel"))
        assert result.returncode == 0, result.stderr
        cls.stub = result.stdout.decode().splitlines()[0]

    @classmethod
    def tearDownClass(cls):
        post(cls.config_origin + "/control/reset", b"")

    def sign(self, key, name):
        body = os.path.join(WORK, name)
        result = publish("config", "sign", self.source, "--key", key, "-o", body)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(body, "rb") as f:
            return f.read()

    def open_body(self, data, name):
        path = os.path.join(WORK, name)
        with open(path, "wb") as f:
            f.write(data)
        # The build's own key: the private file gives its public half.
        return publish("config", "open", path, "--key", self.private)

    def product_installed(self):
        return os.path.isfile(os.path.join(PREFIX, "drive_c", "Program Files", "torvapdf",
                                           "uninst.exe"))

    def wine(self, *argv, timeout=120):
        """The exit code of a Windows program. Its output goes to a file, not a
        pipe: a program it starts (the installed product) could hold a pipe
        open after it ended."""
        with open(os.path.join(WORK, "wine.log"), "ab") as log:
            return subprocess.run([WINE_RUN] + list(argv), stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=log, timeout=timeout * SCALE).returncode

    def remove_product(self):
        self.wine("reg", "delete", "HKLM\\" + self.deploy["texts"]["uninstall_key"], "/f")
        shutil.rmtree(os.path.join(PREFIX, "drive_c", "Program Files", "torvapdf"),
                      ignore_errors=True)

    def install(self, body):
        """The silent copy's exit code with `body` served for its channel."""
        self.assertEqual(post("%s/control/body/%d" % (self.config_origin, COMPANY), body), 200)
        self.assertEqual(post("%s/control/mode/%d" % (self.config_origin, COMPANY), b"ok"), 200)
        self.remove_product()
        self.assertFalse(self.product_installed())
        return self.wine(self.stub, timeout=300)

    def test_1_signed_configuration_installs(self):
        check = publish("config", "check", self.source)
        self.assertEqual(check.returncode, 0, check.stderr)
        body = self.sign(self.private, "good.body")
        opened = self.open_body(body, "good.body")
        self.assertEqual(opened.returncode, 0, opened.stderr)
        with open(self.source, "rb") as f:
            self.assertEqual(opened.stdout, f.read())
        self.assertEqual(self.install(body), 0, "the silent install of a signed configuration")
        self.assertTrue(self.product_installed())
        self.remove_product()

    def test_2_changed_foreign_and_cut_bodies_are_refused_by_both(self):
        body = self.sign(self.private, "good.body")
        raw = base64.b64decode(body)
        size = self.block_size()
        changed = bytearray(raw)
        changed[len(raw) - size // 2] ^= 0x20  # a byte of the last block
        cases = [
            ("changed", base64.b64encode(bytes(changed))),
            ("foreign", self.sign(os.path.join(self.foreign, "config_private.pem"),
                                  "foreign.body")),
            ("last block cut", base64.b64encode(raw[:-size])),
        ]
        for case, bad in cases:
            with self.subTest(case):
                opened = self.open_body(bad, case + ".body")
                self.assertEqual(opened.returncode, 1, opened.stderr)
                self.assertIn(b"refused", opened.stderr)
                self.assertEqual(opened.stdout, b"")
                self.assertNotIn(b"Traceback", opened.stderr)
                self.assertEqual(self.install(bad), EXIT_PREPARE_FAILED)
                self.assertFalse(self.product_installed())

    def block_size(self):
        from cryptography.hazmat.primitives import serialization
        with open(self.private, "rb") as f:
            return serialization.load_pem_private_key(f.read(), None).key_size // 8


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
