#!/usr/bin/env python3
"""Local configuration server for tests: answers GET /config/<cid>?t=...
(variant 0) and GET /config/<cid>/<tid>?t=... (variant 1) with the signed body
of the configuration of that company id, and misbehaves on request.

Configurations come from <configs>/<cid>.xml or are installed by tests; a
signed body made beforehand (publish config sign) is served as it is, from
<configs>/<cid>.body or installed by tests:
  POST   /control/config/<cid>   body: the XML text
  POST   /control/body/<cid>     body: a signed body, served unchanged
  DELETE /control/config/<cid>   (the XML text and the body)
  POST   /control/mode/<cid>     body: one failure mode (cid "*" for every id)
  POST   /control/reset          forget installed configs, modes and the log
  GET    /control/requests       JSON list of the requests received
Modes: ok, 404, 500, empty (200 with no body), truncate[:N] (drop the last N
Base64 characters, default 4), tamper[:B] (flip one byte of block B, default
0), wrongkey (signed with the other variant's key), redirect (302 to the same
address once), unsigned (the plain XML), hold (the answer waits until the
company's mode changes, at most a minute, then follows the new mode)."""

import argparse
import base64
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "publisher"))
from torvapub import body as config_body  # noqa: E402
from torvapub import keyfiles  # noqa: E402
from torvapub.errors import PublishError  # noqa: E402

HOLD_SECONDS = 60


class State:
    def __init__(self, configs_dir, keys, ports):
        self.lock = threading.Lock()
        self.configs_dir = configs_dir
        self.keys = keys  # private keys of variant 0 and 1
        self.ports = ports  # the build's service ports, for @packet_port@ and the like
        self.posted = {}
        self.bodies = {}  # signed bodies installed by tests
        self.modes = {}
        self.requests = []

    def config_xml(self, cid):
        with self.lock:
            if cid in self.posted:
                return self.posted[cid]
        path = os.path.join(self.configs_dir, "%s.xml" % cid)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                text = f.read()
            # The configurations of the folder name the packet service by its
            # port placeholder; this build's port goes there.
            for name, port in self.ports.items():
                text = text.replace(b"@%s@" % name.encode(), str(port).encode())
            return text
        return None

    def signed_body(self, cid):
        with self.lock:
            if cid in self.bodies:
                return self.bodies[cid]
        path = os.path.join(self.configs_dir, "%s.body" % cid)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                return f.read()
        return None

    def mode(self, cid):
        with self.lock:
            return self.modes.get(cid, self.modes.get("*", "ok"))


def log(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def tamper(body, block, size):
    raw = bytearray(base64.b64decode(body))
    blocks = max(1, len(raw) // size)
    block = min(block, blocks - 1)
    raw[block * size + size // 2] ^= 0x5A
    return base64.b64encode(bytes(raw))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    state = None

    def log_message(self, fmt, *args):  # the request log below replaces it
        pass

    def reply(self, status, body=b"", headers=None):
        self.send_response(status)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def record(self, body=b""):
        entry = {"method": self.command, "path": self.path,
                 "headers": {k: v for k, v in self.headers.items()}, "body_bytes": len(body)}
        with self.state.lock:
            self.state.requests.append(entry)
        log("%s %s %s" % (self.command, self.path, json.dumps(entry["headers"])))

    def do_GET(self):
        self.record()
        url = urlsplit(self.path)
        parts = [p for p in url.path.split("/") if p]
        if parts == ["control", "requests"]:
            with self.state.lock:
                data = json.dumps(self.state.requests).encode()
            return self.reply(200, data)
        if not parts or parts[0] != "config" or len(parts) not in (2, 3):
            return self.reply(404, b"not found")
        cid = parts[1]
        variant = 0 if len(parts) == 2 else 1
        mode = self.state.mode(cid)
        log("  company %s variant %d mode %s" % (cid, variant, mode))
        deadline = time.monotonic() + HOLD_SECONDS
        while mode == "hold" and time.monotonic() < deadline:
            time.sleep(0.05)
            mode = self.state.mode(cid)
        if mode in ("404", "500"):
            return self.reply(int(mode), b"failure on request")
        if mode == "empty":
            return self.reply(200, b"")
        if mode == "redirect" and "redirected" not in parse_qs(url.query):
            sep = "&" if url.query else "?"
            return self.reply(302, b"", {"Location": self.path + sep + "redirected=1"})
        key = self.state.keys[1 - variant if mode == "wrongkey" else variant]
        body = self.state.signed_body(cid)
        if body is None:
            xml = self.state.config_xml(cid)
            if xml is None:
                return self.reply(404, b"no configuration for this company")
            if mode == "unsigned":
                return self.reply(200, xml)
            body = config_body.sign(xml, key)
        if mode.startswith("truncate"):
            cut = int(mode.partition(":")[2] or 4)
            body = body[:max(0, len(body) - cut)]
        elif mode.startswith("tamper"):
            body = tamper(body, int(mode.partition(":")[2] or 0), config_body.block_size(key))
        self.reply(200, body)

    def do_POST(self):
        body = self.read_body()
        self.record(body)
        parts = [p for p in urlsplit(self.path).path.split("/") if p]
        st = self.state
        if parts == ["control", "reset"]:
            with st.lock:
                st.posted.clear()
                st.bodies.clear()
                st.modes.clear()
                st.requests.clear()
            return self.reply(200, b"ok")
        if len(parts) == 3 and parts[:2] == ["control", "config"]:
            with st.lock:
                st.posted[parts[2]] = body
            return self.reply(200, b"ok")
        if len(parts) == 3 and parts[:2] == ["control", "body"]:
            with st.lock:
                st.bodies[parts[2]] = body
            return self.reply(200, b"ok")
        if len(parts) == 3 and parts[:2] == ["control", "mode"]:
            mode = body.decode("ascii", "replace").strip() or "ok"
            with st.lock:
                st.modes[parts[2]] = mode
            return self.reply(200, b"ok")
        self.reply(404, b"not found")

    do_PUT = do_POST

    def do_DELETE(self):
        self.record()
        parts = [p for p in urlsplit(self.path).path.split("/") if p]
        if len(parts) == 3 and parts[:2] == ["control", "config"]:
            with self.state.lock:
                self.state.posted.pop(parts[2], None)
                self.state.bodies.pop(parts[2], None)
            return self.reply(200, b"ok")
        self.reply(404, b"not found")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--deploy", required=True, help="build/<preset>/generated/deploy.json")
    ap.add_argument("--port", type=int, help="default: the build's config_port")
    ap.add_argument("--configs", default=os.path.join(here, "configs"))
    a = ap.parse_args()

    with open(a.deploy, encoding="utf-8") as f:
        info = json.load(f)
    paths = info["config_private_keys"]
    if not all(paths):
        sys.exit("the deployment settings carry no private configuration keys")
    try:
        keys = [keyfiles.load_private(p) for p in paths]
    except PublishError as e:
        sys.exit("config service: %s" % e)
    ports = info["services"]
    a.port = a.port or ports["config_port"]

    Handler.state = State(a.configs, keys, ports)
    server = ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    server.daemon_threads = True
    log("config service on 127.0.0.1:%d, configs in %s" % (a.port, a.configs))
    server.serve_forever()


if __name__ == "__main__":
    main()
