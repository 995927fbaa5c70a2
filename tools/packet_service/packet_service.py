#!/usr/bin/env python3
"""Local packet server for the installer's downloads.

Serves the files of a folder under /packets/<name> (GET and HEAD, byte ranges)
and the agreement pages under /docs/. Per-request switches, as query
parameters, make it misbehave for tests:

  rate=N         send at most N body bytes per second
  drop=N         close the connection after N body bytes of this response
  stall=S        after `stall_after` body bytes (default 0) wait S seconds, then close
  stall_after=N
  nolength=1     no Content-Length; the body ends when the connection closes
  length=N       announce Content-Length N whatever the body is (GET and HEAD)
  headlength=N   announce Content-Length N in HEAD answers only
  status=N       answer with status N and a short body instead of the file

The same switches can be set for every request with POST /control (a JSON
object; {} clears them). GET /stats gives the bytes sent per path and the
request count; POST /stats/reset clears them. Every request is logged."""

import argparse
import json
import os
import re
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CHUNK = 1 << 20
SWITCHES = ("rate", "drop", "stall", "stall_after", "nolength", "length", "headlength", "status")


class State:
    def __init__(self, root, docs):
        self.root = root
        self.docs = docs
        self.lock = threading.Lock()
        self.defaults = {}
        self.stats = {"requests": 0, "body_bytes": 0, "paths": {}}

    def count(self, path, body):
        with self.lock:
            self.stats["body_bytes"] += body
            entry = self.stats["paths"].setdefault(path, {"requests": 0, "body_bytes": 0})
            entry["body_bytes"] += body

    def request(self, path):
        with self.lock:
            self.stats["requests"] += 1
            entry = self.stats["paths"].setdefault(path, {"requests": 0, "body_bytes": 0})
            entry["requests"] += 1


def log(message):
    sys.stdout.write("%s %s\n" % (time.strftime("%H:%M:%S"), message))
    sys.stdout.flush()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "PacketService/1.0"

    def log_message(self, fmt, *args):
        log("%s %s" % (self.client_address[0], fmt % args))

    @property
    def state(self):
        return self.server.state

    # ---- control endpoints ----
    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if self.path == "/control":
            try:
                switches = json.loads(body or b"{}")
            except ValueError:
                return self.reply(400, b"bad json\n")
            with self.state.lock:
                self.state.defaults = {k: str(v) for k, v in switches.items() if k in SWITCHES}
            log("control %s" % self.state.defaults)
            return self.reply(200, b"ok\n")
        if self.path == "/stats/reset":
            with self.state.lock:
                self.state.stats = {"requests": 0, "body_bytes": 0, "paths": {}}
            return self.reply(200, b"ok\n")
        return self.reply(404, b"not found\n")

    def do_GET(self):
        self.serve(head=False)

    def do_HEAD(self):
        self.serve(head=True)

    def reply(self, status, body, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    # ---- files ----
    def serve(self, head):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/stats":
            with self.state.lock:
                text = json.dumps(self.state.stats).encode()
            return self.reply(200, text, "application/json")
        with self.state.lock:
            switches = dict(self.state.defaults)
        for key, values in urllib.parse.parse_qs(url.query).items():
            if key in SWITCHES:
                switches[key] = values[-1]
        self.state.request(url.path)

        if "status" in switches:
            return self.reply(int(switches["status"]), b"status on request\n")
        path = self.resolve(urllib.parse.unquote(url.path))
        if path is None or not os.path.isfile(path):
            return self.reply(404, b"not found\n")

        size = os.path.getsize(path)
        start, end, status = 0, size, 200
        ranged = self.headers.get("Range")
        if ranged and not head:
            m = re.fullmatch(r"bytes=(\d*)-(\d*)", ranged.strip())
            if not m or (m.group(1) == "" and m.group(2) == ""):
                return self.reply(416, b"bad range\n")
            if m.group(1) == "":
                start = max(0, size - int(m.group(2)))
            else:
                start = int(m.group(1))
                if m.group(2):
                    end = min(size, int(m.group(2)) + 1)
            if start >= size or start >= end:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            status = 206

        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end - 1, size))
        announced = end - start
        if "length" in switches:
            announced = int(switches["length"])
        if head and "headlength" in switches:
            announced = int(switches["headlength"])
        if switches.get("nolength") == "1":
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(announced))
        self.end_headers()
        if head:
            return
        self.send_body(url.path, path, start, end, switches)

    def resolve(self, urlpath):
        for prefix, folder in (("/packets/", self.state.root), ("/docs/", self.state.docs)):
            if urlpath.startswith(prefix) and folder:
                name = urlpath[len(prefix):]
                full = os.path.realpath(os.path.join(folder, name))
                if full.startswith(os.path.realpath(folder) + os.sep):
                    return full
        return None

    def send_body(self, urlpath, path, start, end, switches):
        limit = end - start
        drop = int(switches["drop"]) if "drop" in switches else None
        stall = float(switches["stall"]) if "stall" in switches else None
        stall_after = int(switches.get("stall_after", 0))
        rate = int(switches["rate"]) if "rate" in switches else None
        if drop is not None:
            limit = min(limit, drop)
        if stall is not None:
            limit = min(limit, stall_after)
        self.wfile.flush()
        sent = 0
        began = time.monotonic()
        sock = self.connection
        try:
            with open(path, "rb") as f:
                if rate is None:
                    # Plain transfers go straight from the page cache to the socket.
                    offset = start
                    while sent < limit:
                        n = os.sendfile(sock.fileno(), f.fileno(), offset, min(CHUNK * 8, limit - sent))
                        if n == 0:
                            break
                        sent += n
                        offset += n
                else:
                    f.seek(start)
                    piece = max(1024, min(CHUNK, rate // 10))
                    while sent < limit:
                        data = f.read(min(piece, limit - sent))
                        if not data:
                            break
                        sock.sendall(data)
                        sent += len(data)
                        due = began + sent / rate
                        pause = due - time.monotonic()
                        if pause > 0:
                            time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError, socket.timeout) as e:
            log("%s after %d bytes: %s" % (urlpath, sent, e))
        finally:
            self.state.count(urlpath, sent)
            log("%s sent %d of %d bytes from %d" % (urlpath, sent, end - start, start))
        cut = sent < end - start
        if stall is not None and cut:
            time.sleep(stall)
        if cut or switches.get("nolength") == "1" or "length" in switches:
            self.close_connection = True
            try:
                sock.shutdown(socket.SHUT_WR)
            except OSError:
                pass


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, help="default: packet_port of --deploy")
    ap.add_argument("--deploy", help="deploy.json of the build")
    ap.add_argument("--root", required=True, help="folder of the packets")
    ap.add_argument("--docs", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "docs"))
    a = ap.parse_args()
    if not a.port:
        if not a.deploy:
            ap.error("give --port or --deploy")
        with open(a.deploy, encoding="utf-8") as f:
            a.port = json.load(f)["services"]["packet_port"]
    os.makedirs(a.root, exist_ok=True)
    server = ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    server.daemon_threads = True
    server.state = State(a.root, a.docs)
    log("serving %s on 127.0.0.1:%d" % (a.root, a.port))
    server.serve_forever()


if __name__ == "__main__":
    main()
