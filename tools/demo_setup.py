#!/usr/bin/env python3
"""Prepares the demo: copies the test packets into the packet service's folder
and writes the configuration of company 240, try number 12, naming them with
their real MD5 digests and the build's packet port.
Usage: demo_setup.py PACKETS_DIR CONFIGS_DIR BUILD_PACKETS_DIR DEPLOY_JSON"""

import hashlib
import json
import os
import shutil
import sys

CONFIG = """<?xml version="1.0" encoding="utf-8"?>
<root>
  <check>
    <item id="1" name="not in a virtual machine" value="~1">
      <leaf mode="vmvare" id="1" switch="1"/>
    </item>
  </check>
  <install>
    <company id="240" version="7">
      <tryno id="12" version="3" Interval="0" condition="1" showprogress="1" title="TorvaPDF">
        <dlfile url="http://127.0.0.1:{packet_port}/packets/packet_exe.exe" md5="{exe_md5}" moduletype="exe"
                path="%TEMP%\\torva\\core.exe" param="/lang:en" downloadtype="http" sd="1" ndp="0"
                downloadtime="120" condition="" show="0"/>
        <dlfile url="http://127.0.0.1:{packet_port}/packets/packet_dll.dll" md5="{dll_md5}" moduletype="dll"
                funcname="InstallPacket" path="%TEMP%\\torva\\ext.dll" downloadtype="http" sd="1"
                ndp="0" downloadtime="120" condition=""/>
      </tryno>
    </company>
  </install>
  <condition>
    <item id="1" expression="1"/>
  </condition>
</root>
"""


def md5(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def main():
    packets_dir, configs_dir, build_packets, deploy_json = sys.argv[1:5]
    with open(deploy_json, encoding="utf-8") as f:
        packet_port = json.load(f)["services"]["packet_port"]
    os.makedirs(packets_dir, exist_ok=True)
    os.makedirs(configs_dir, exist_ok=True)
    digests = {}
    for name in ("packet_exe.exe", "packet_dll.dll"):
        shutil.copy(os.path.join(build_packets, name), os.path.join(packets_dir, name))
        digests[name] = md5(os.path.join(packets_dir, name))
    with open(os.path.join(configs_dir, "240.xml"), "w", encoding="utf-8") as f:
        f.write(CONFIG.format(exe_md5=digests["packet_exe.exe"], dll_md5=digests["packet_dll.dll"],
                              packet_port=packet_port))


if __name__ == "__main__":
    main()
