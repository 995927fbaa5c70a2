#!/usr/bin/env python3
"""Local report service for tests.

POST /report takes one binary report message, checks its CRC-32 (bytes 6..end
followed by the report key), decrypts bytes 14..end (AES-128-CBC, key and IV =
report key), strips the padding, splits the block table and decodes the public
block (type 4) and the install-tool block (type 0x2072), all by the
publisher's own decoder (publisher/torvapub/reportwire.py). Every accepted report
is appended to the store as one JSON line. The answer is the 7-byte response
header followed by "[common]" / "result=1".

Control (for tests):
  POST /control   JSON {"mode": M, "delay": seconds, "count": n}
      modes: ok, bad_crc, bad_length, bad_version, short, result2, garbage,
             http500 (valid accepting body with status 500), hold (no answer
             until POST /release or "delay" seconds), slow (valid answer after
             "delay" seconds), close (drop the connection without answering).
      "count": how many reports use the mode before it falls back to ok
      (omitted: until changed).
  POST /release   ends every held request (they then get a valid answer).
  GET  /state     JSON {"mode", "held", "received", "answered", "rejected"}.
  GET  /records   stored records as a JSON list;  DELETE /records empties them.
  GET  /records?flat=1   one line per record: tab-separated name=value pairs
                  (nested names joined by ".", lists by ",").
  POST /echo      answers with the request's header lines and body.
  POST /stream?bytes=N&length=0|1
                  answers with N bytes of "x", written in 64 KiB pieces, with a
                  Content-Length (length=1) or ended by closing (length=0); for
                  checks of how much of a reply a client is willing to hold.
"""

import argparse
import datetime
import json
import os
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "publisher"))
from torvapub.reportwire import (ACCEPT_BODY, REFUSE_BODY, DecodeError,  # noqa: E402
                                 decode_message, response_message)

HOLD_LIMIT = 60.0  # a held request is answered at the latest after this
STREAM_PIECE = 64 * 1024
STREAM_LIMIT = 64 * 1024 * 1024  # the largest reply /stream agrees to write


def flatten(record, prefix=""):
    """One record as tab-separated name=value pairs; lists joined by commas."""
    out = []
    for key in sorted(record):
        value = record[key]
        name = prefix + key
        if isinstance(value, dict):
            out.append(flatten(value, name + "."))
        elif isinstance(value, list):
            out.append("%s=%s" % (name, ",".join(str(v) for v in value)))
        else:
            out.append("%s=%s" % (name, value))
    return "\t".join(x for x in out if x)


class State:
    def __init__(self, store):
        self.lock = threading.Lock()
        self.store = store
        self.mode = "ok"
        self.delay = 0.0
        self.count = None
        self.release = threading.Event()
        self.held = 0
        self.received = 0
        self.answered = 0
        self.rejected = 0

    def take_mode(self):
        with self.lock:
            mode, delay = self.mode, self.delay
            if self.count is not None:
                self.count -= 1
                if self.count <= 0:
                    self.mode, self.delay, self.count = "ok", 0.0, None
            return mode, delay

    def append(self, record):
        with self.lock:
            with open(self.store, "a", encoding="utf-8") as f:
                f.write(json.dumps(record, ensure_ascii=False) + "\n")

    def records(self):
        with self.lock:
            try:
                with open(self.store, encoding="utf-8") as f:
                    return [json.loads(line) for line in f if line.strip()]
            except FileNotFoundError:
                return []

    def clear(self):
        with self.lock:
            open(self.store, "w").close()
            self.received = self.answered = self.rejected = 0


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "ReportService/1"

    def log_message(self, fmt, *args):
        sys.stdout.write("%s %s\n" % (datetime.datetime.now().isoformat(), fmt % args))
        sys.stdout.flush()

    @property
    def state(self):
        return self.server.state

    def send(self, status, body, content_type="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_json(self, obj, status=200):
        self.send(status, json.dumps(obj, ensure_ascii=False).encode("utf-8"), "application/json")

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length else b""

    def do_GET(self):
        if self.path == "/records":
            return self.send_json(self.state.records())
        if self.path == "/records?flat=1":
            lines = [flatten(r) for r in self.state.records()]
            return self.send(200, "".join(l + "\n" for l in lines).encode("utf-8"), "text/plain")
        if self.path == "/state":
            s = self.state
            with s.lock:
                return self.send_json({"mode": s.mode, "held": s.held, "received": s.received,
                                       "answered": s.answered, "rejected": s.rejected})
        self.send(404, b"")

    def do_DELETE(self):
        if self.path == "/records":
            self.state.clear()
            return self.send_json({"ok": True})
        self.send(404, b"")

    def do_POST(self):
        body = self.read_body()
        if self.path == "/control":
            return self.control(body)
        if self.path == "/release":
            self.state.release.set()
            return self.send_json({"ok": True})
        if self.path == "/report":
            return self.report(body)
        if self.path.startswith("/stream?"):
            return self.stream(urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query))
        if self.path == "/echo":
            # The request head as received, for checks of the client's headers.
            head = "".join("%s: %s\n" % (k, v) for k, v in self.headers.items())
            return self.send(200, head.encode("latin-1") + b"\n" + body, "text/plain")
        self.send(404, b"")

    def stream(self, query):
        try:
            total = int(query.get("bytes", ["0"])[0])
        except ValueError:
            return self.send(400, b"")
        if not 0 <= total <= STREAM_LIMIT:
            return self.send(400, b"")
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if query.get("length", ["0"])[0] == "1":
            self.send_header("Content-Length", str(total))
        self.end_headers()
        self.close_connection = True
        piece = b"x" * STREAM_PIECE
        sent = 0
        try:
            while sent < total:
                n = min(STREAM_PIECE, total - sent)
                self.wfile.write(piece[:n])
                sent += n
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up on the reply
        self.log_message("stream: %d of %d bytes written", sent, total)

    def control(self, body):
        try:
            req = json.loads(body or b"{}")
        except ValueError:
            return self.send_json({"error": "bad json"}, 400)
        s = self.state
        with s.lock:
            s.mode = req.get("mode", "ok")
            s.delay = float(req.get("delay", 0))
            s.count = req.get("count")
            s.release.clear()
        self.log_message("control: mode=%s delay=%s count=%s", s.mode, s.delay, s.count)
        self.send_json({"ok": True})

    def report(self, msg):
        s = self.state
        mode, delay = s.take_mode()
        with s.lock:
            s.received += 1
        try:
            record = decode_message(msg, self.server.key, self.server.mask)
        except DecodeError as e:
            with s.lock:
                s.rejected += 1
            self.log_message("rejected report of %d bytes: %s", len(msg), e)
            return self.send(400, response_message(REFUSE_BODY))
        record["received_at"] = time.time()
        record["mode"] = mode
        s.append(record)
        self.log_message("report: action=%s value=%s company=%s", record.get("install", {}).get("action"),
                         record.get("install", {}).get("value"), record.get("install", {}).get("company"))

        if mode == "hold":
            with s.lock:
                s.held += 1
            s.release.wait(delay if delay > 0 else HOLD_LIMIT)
            with s.lock:
                s.held -= 1
        elif mode == "slow":
            time.sleep(delay)
        elif mode == "close":
            self.close_connection = True
            return
        # Counted before the bytes go out: a client that has its answer always
        # finds the count raised.
        with s.lock:
            s.answered += 1
        self.answer(mode)

    def answer(self, mode):
        good = response_message(ACCEPT_BODY)
        if mode == "bad_crc":
            msg = bytearray(good)
            msg[3] ^= 0xFF
            return self.send(200, bytes(msg))
        if mode == "bad_length":
            msg = bytearray(good)
            struct.pack_into("<H", msg, 0, len(good) + 1)
            return self.send(200, bytes(msg))
        if mode == "bad_version":
            msg = bytearray(good)
            msg[2] = 2
            return self.send(200, bytes(msg))
        if mode == "short":
            return self.send(200, response_message(b""))
        if mode == "result2":
            return self.send(200, response_message(b"[common]\r\nresult=2\r\n"))
        if mode == "garbage":
            return self.send(200, b"<html>not a report answer</html>")
        if mode == "http500":
            return self.send(500, good)
        return self.send(200, good)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, help="default: the build's report_port")
    ap.add_argument("--deploy", required=True, help="deploy.json of the build")
    ap.add_argument("--store", help="JSON-lines file of accepted reports")
    a = ap.parse_args()
    info = json.load(open(a.deploy, encoding="utf-8"))
    a.port = a.port or info["services"]["report_port"]
    store = a.store or os.path.join(os.environ.get("TORVA_SERVICES_DIR", "."), "report_records.jsonl")
    os.makedirs(os.path.dirname(os.path.abspath(store)), exist_ok=True)

    server = ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    server.daemon_threads = True
    server.key = info["report_key"].encode("ascii")
    server.mask = int(info["string_mask"])
    server.state = State(store)
    print("report service on 127.0.0.1:%d, store %s" % (a.port, store), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
