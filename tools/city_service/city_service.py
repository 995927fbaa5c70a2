#!/usr/bin/env python3
"""Local city lookup service for tests.

POST /cityinfo takes the 28-byte request: a little-endian length (28), the
CRC-32 of bytes 6..27 and a body scrambled with the city key (byte i XOR
key[i % 16]). The body holds two zero bytes, the first 16 bytes of the
machine's city identifier and four zero bytes. The answer is two length bytes,
the CRC-32 of the payload and the payload scrambled the same way: the UTF-8
JSON {"cityid": "...", "ret": 0}. A malformed request gets the error reply
"1#bad request".

Control (for tests):
  POST /control  JSON {"mode": M, "cityid": text, "count": n}
      modes: ok, empty (empty body), short (6-byte reply), bad_crc, hold (the
      reply waits until the mode changes, at most a minute),
             error1 ("1#..."), error2 ("2#..."), garbage (random bytes),
             not_json (valid frame, text that is no JSON), big (valid reply
             with 64 KiB of padding), cut (a valid reply announced whole,
             of which half is sent before the connection drops).
      "cityid": the city answered from now on.
      "count": how many requests use the mode before it falls back to ok
      (omitted: until changed).
  GET  /state    JSON {"mode", "cityid", "requests", "rejected", "last_id"}.
"""

import argparse
import json
import os
import random
import struct
import socket
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

REQUEST_SIZE = 28
HEADER_SIZE = 6
ID_OFFSET = 2
ID_BYTES = 16
MODES = ("ok", "empty", "short", "bad_crc", "error1", "error2", "garbage", "not_json", "big",
         "cut", "hold")
HOLD_SECONDS = 60


def scramble(data, key):
    return bytes(b ^ key[i % len(key)] for i, b in enumerate(data))


def frame(payload, key, crc_delta=0):
    body = scramble(payload, key)
    crc = (zlib.crc32(body) + crc_delta) & 0xFFFFFFFF
    return struct.pack("<HI", (HEADER_SIZE + len(body)) & 0xFFFF, crc) + body


class State:
    def __init__(self, default_city):
        self.lock = threading.Lock()
        self.mode = "ok"
        self.count = None
        self.cityid = default_city
        self.requests = 0
        self.rejected = 0
        self.last_id = None

    def next_mode(self):
        with self.lock:
            mode = self.mode
            if self.count is not None:
                self.count -= 1
                if self.count <= 0:
                    self.mode, self.count = "ok", None
            return mode


def parse_request(data, key):
    """Returns the identifier text, or raises ValueError with the reason."""
    if len(data) != REQUEST_SIZE:
        raise ValueError("request has %d bytes" % len(data))
    length, crc = struct.unpack_from("<HI", data)
    if length != REQUEST_SIZE:
        raise ValueError("length field %d" % length)
    if zlib.crc32(data[HEADER_SIZE:]) != crc:
        raise ValueError("CRC-32 mismatch")
    body = scramble(data[HEADER_SIZE:], key)
    if body[:ID_OFFSET] != b"\0\0" or body[ID_OFFSET + ID_BYTES:] != b"\0\0\0\0":
        raise ValueError("nonzero padding in body")
    return body[ID_OFFSET:ID_OFFSET + ID_BYTES].rstrip(b"\0").decode("latin-1")


def make_reply(mode, cityid, key, rng):
    ok = json.dumps({"cityid": cityid, "ret": 0}).encode("utf-8")
    if mode == "empty":
        return b""
    if mode == "short":
        return frame(b"", key)[:HEADER_SIZE]
    if mode == "bad_crc":
        return frame(ok, key, crc_delta=1)
    if mode == "error1":
        return frame(b"1#no city", key)
    if mode == "error2":
        return frame(b"2#denied", key)
    if mode == "garbage":
        return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 64)))
    if mode == "not_json":
        return frame(b"<html>not json</html>", key)
    if mode == "big":
        return frame(ok[:-1] + b"," + json.dumps({"pad": "x" * 65536})[1:].encode(), key)
    return frame(ok, key)


def make_handler(state, key, log):
    rng = random.Random(1)

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            log("%s %s" % (self.address_string(), fmt % args))

        def send(self, status, body, ctype="application/octet-stream"):
            self.send_response(status)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def read_body(self):
            length = int(self.headers.get("Content-Length") or 0)
            return self.rfile.read(length) if length > 0 else b""

        def do_GET(self):
            if self.path != "/state":
                return self.send(404, b"not found", "text/plain")
            with state.lock:
                body = json.dumps({"mode": state.mode, "cityid": state.cityid,
                                   "requests": state.requests, "rejected": state.rejected,
                                   "last_id": state.last_id}).encode()
            self.send(200, body, "application/json")

        def do_POST(self):
            data = self.read_body()
            if self.path == "/control":
                try:
                    ctl = json.loads(data.decode("utf-8") or "{}")
                    mode = ctl.get("mode", "ok")
                    if mode not in MODES:
                        raise ValueError("unknown mode %r" % mode)
                except ValueError as e:
                    return self.send(400, str(e).encode(), "text/plain")
                with state.lock:
                    state.mode = mode
                    state.count = ctl.get("count")
                    if "cityid" in ctl:
                        state.cityid = ctl["cityid"]
                log("control: %s" % json.dumps(ctl))
                return self.send(200, b"ok", "text/plain")
            if self.path != "/cityinfo":
                return self.send(404, b"not found", "text/plain")
            with state.lock:
                state.requests += 1
                cityid = state.cityid
            try:
                ident = parse_request(data, key)
            except ValueError as e:
                with state.lock:
                    state.rejected += 1
                log("rejected request (%s): %s" % (e, data.hex()))
                return self.send(200, frame(b"1#bad request", key))
            with state.lock:
                state.last_id = ident
            mode = state.next_mode()
            log("request from id=%s, answering mode=%s" % (ident, mode))
            deadline = time.monotonic() + HOLD_SECONDS
            while mode == "hold" and time.monotonic() < deadline:
                time.sleep(0.05)
                with state.lock:
                    mode = state.mode
            if mode == "hold":
                mode = "ok"
            if mode == "cut":
                # A valid reply announced whole, of which half arrives before
                # the connection drops.
                body = make_reply("ok", cityid, key, rng)
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[:len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            self.send(200, make_reply(mode, cityid, key, rng))

    return Handler


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--deploy", required=True, help="deploy.json of the build")
    ap.add_argument("--port", type=int, action="append",
                    help="port to listen on (repeatable; default: both city ports)")
    ap.add_argument("--cityid", default="110000", help="city answered in mode ok")
    a = ap.parse_args()

    info = json.load(open(a.deploy))
    key = info["city_key"].encode("ascii")
    ports = a.port or [info["services"]["city_port_1"], info["services"]["city_port_2"]]

    def log(line):
        sys.stdout.write(line + "\n")
        sys.stdout.flush()

    servers = []
    for port in ports:
        # Each port keeps its own mode so that tests can make one endpoint fail.
        server = ThreadingHTTPServer(("127.0.0.1", port),
                                     make_handler(State(a.cityid), key,
                                                  lambda line, p=port: log("[%d] %s" % (p, line))))
        server.daemon_threads = True
        servers.append(server)
    for server in servers[1:]:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    log("city service on %s (pid %d)" % (", ".join("127.0.0.1:%d" % p for p in ports), os.getpid()))
    servers[0].serve_forever()


if __name__ == "__main__":
    main()
