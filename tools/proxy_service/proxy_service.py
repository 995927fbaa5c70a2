#!/usr/bin/env python3
"""Local company proxy for tests: an HTTP proxy that may demand NTLM sign-in,
and the automatic configuration scripts that name it.

Proxy: a request in absolute form ("GET http://127.0.0.1:PORT/path") is
forwarded to its target, which must be on 127.0.0.1 (anything else gets 502),
and the answer relayed. With sign-in required ("auth": "ntlm") a request
without Proxy-Authorization gets 407 with "Proxy-Authenticate: NTLM"; an NTLM
negotiate message (type 1) gets 407 with a challenge (type 2) on the same
connection; an authenticate message (type 3) is accepted, whatever account it
names (no password is checked here), and the request forwarded.

Scripts, GET /pac/NAME:
  proxy.pac   every address through this proxy
  direct.pac  every address direct
  stall.pac   never answered: the connection is held until the client goes
Any other name is 404.

Control (for tests):
  POST /control  JSON {"auth": "none" | "ntlm"}; also clears the record.
  GET  /record   JSON list, one entry per proxied request: method, target,
                 auth (the Proxy-Authorization scheme or ""), ntlm (message
                 type or 0), user and domain (of a type 3), status answered.
  GET  /scripts  JSON list of the script names asked for, in order.
"""

import argparse
import base64
import http.client
import json
import os
import socket
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NTLM_SIGNATURE = b"NTLMSSP\0"
STALL_SECONDS = 120
HOP_HEADERS = {"proxy-authorization", "proxy-connection", "connection", "keep-alive",
               "transfer-encoding", "te", "trailer", "upgrade"}
# Written by this service's own answer.
OWN_HEADERS = {"server", "date"}

# Challenge flags: Unicode, request target, NTLM, always sign, domain target,
# extended session security, target information.
CHALLENGE_FLAGS = 0x00000001 | 0x00000004 | 0x00000200 | 0x00008000 | 0x00010000 | \
    0x00080000 | 0x00800000


def ntlm_type(blob):
    if len(blob) < 12 or blob[:8] != NTLM_SIGNATURE:
        return 0
    return struct.unpack_from("<I", blob, 8)[0]


def challenge_message():
    """An NTLM challenge (type 2) naming domain TORVA and server PROXY."""
    domain = "TORVA".encode("utf-16-le")
    server = "PROXY".encode("utf-16-le")
    info = struct.pack("<HH", 2, len(domain)) + domain + struct.pack("<HH", 1, len(server)) + \
        server + struct.pack("<HH", 0, 0)
    header_size = 48
    name_offset = header_size
    info_offset = name_offset + len(domain)
    return (NTLM_SIGNATURE + struct.pack("<I", 2) +
            struct.pack("<HHI", len(domain), len(domain), name_offset) +
            struct.pack("<I", CHALLENGE_FLAGS) + os.urandom(8) + b"\0" * 8 +
            struct.pack("<HHI", len(info), len(info), info_offset) + domain + info)


def field(blob, at, unicode):
    length, _, offset = struct.unpack_from("<HHI", blob, at)
    raw = blob[offset:offset + length]
    return raw.decode("utf-16-le" if unicode else "latin-1", "replace")


def authenticate_names(blob):
    """User and domain named by an NTLM authenticate message (type 3)."""
    if len(blob) < 64:
        return "", ""
    flags = struct.unpack_from("<I", blob, 60)[0]
    unicode = bool(flags & 1)
    return field(blob, 36, unicode), field(blob, 28, unicode)


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.auth = "none"
        self.record = []
        self.scripts = []


def make_handler(state, port, log):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            log("%s %s" % (self.address_string(), fmt % args))

        def send(self, status, body, ctype="text/plain", headers=()):
            self.send_response(status)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def read_body(self):
            length = int(self.headers.get("Content-Length") or 0)
            return self.rfile.read(length) if length > 0 else b""

        def do_GET(self):
            self.dispatch()

        def do_HEAD(self):
            self.dispatch()

        def do_POST(self):
            self.dispatch()

        def dispatch(self):
            body = self.read_body()
            if self.path.startswith("http://") or self.path.startswith("https://"):
                return self.proxy(body)
            if self.path.startswith("/pac/"):
                return self.script(self.path[len("/pac/"):])
            if self.path == "/control" and self.command == "POST":
                try:
                    ctl = json.loads(body.decode("utf-8") or "{}")
                    auth = ctl.get("auth", "none")
                    if auth not in ("none", "ntlm"):
                        raise ValueError("unknown auth %r" % auth)
                except ValueError as e:
                    return self.send(400, str(e).encode())
                with state.lock:
                    state.auth = auth
                    state.record = []
                    state.scripts = []
                log("control: %s" % json.dumps(ctl))
                return self.send(200, b"ok")
            if self.path == "/record":
                with state.lock:
                    data = json.dumps(state.record).encode()
                return self.send(200, data, "application/json")
            if self.path == "/scripts":
                with state.lock:
                    data = json.dumps(state.scripts).encode()
                return self.send(200, data, "application/json")
            self.send(404, b"not found")

        def script(self, name):
            with state.lock:
                state.scripts.append(name)
            if name == "proxy.pac":
                text = ('function FindProxyForURL(url, host) {\n'
                        '    return "PROXY 127.0.0.1:%d; DIRECT";\n}\n' % port)
            elif name == "direct.pac":
                text = 'function FindProxyForURL(url, host) {\n    return "DIRECT";\n}\n'
            elif name == "stall.pac":
                # Never answered: wait until the client gives up (or long enough).
                self.close_connection = True
                self.connection.settimeout(1)
                deadline = time.time() + STALL_SECONDS
                while time.time() < deadline:
                    try:
                        if not self.connection.recv(1024):
                            break
                    except socket.timeout:
                        continue
                    except OSError:
                        break
                return
            else:
                return self.send(404, b"no such script")
            self.send(200, text.encode(), "application/x-ns-proxy-autoconfig")

        def proxy(self, body):
            entry = {"method": self.command, "target": self.path, "auth": "", "ntlm": 0,
                     "user": "", "domain": "", "status": 0}
            credentials = self.headers.get("Proxy-Authorization", "")
            scheme, _, token = credentials.partition(" ")
            entry["auth"] = scheme
            blob = b""
            if scheme.upper() == "NTLM":
                try:
                    blob = base64.b64decode(token.strip(), validate=True)
                except ValueError:
                    blob = b""
                entry["ntlm"] = ntlm_type(blob)
            with state.lock:
                auth = state.auth
                state.record.append(entry)
            if auth == "ntlm" and entry["ntlm"] != 3:
                if entry["ntlm"] == 1:
                    offer = "NTLM " + base64.b64encode(challenge_message()).decode()
                else:
                    offer = "NTLM"
                entry["status"] = 407
                return self.send(407, b"sign in", headers=[("Proxy-Authenticate", offer)])
            if entry["ntlm"] == 3:
                entry["user"], entry["domain"] = authenticate_names(blob)
            entry["status"] = self.forward(body)

        def forward(self, body):
            target = urllib.parse.urlsplit(self.path)
            if target.scheme != "http" or target.hostname not in ("127.0.0.1", "localhost"):
                self.send(502, b"only loopback targets")
                return 502
            headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_HEADERS}
            path = target.path or "/"
            if target.query:
                path += "?" + target.query
            try:
                conn = http.client.HTTPConnection("127.0.0.1", target.port or 80, timeout=60)
                conn.request(self.command, path, body=body or None, headers=headers)
                answer = conn.getresponse()
                data = answer.read()
                # A HEAD answer keeps its announced length; a body is relayed whole.
                relayed = [(k, v) for k, v in answer.getheaders()
                           if k.lower() not in HOP_HEADERS and k.lower() not in OWN_HEADERS and
                           (k.lower() != "content-length" or self.command == "HEAD")]
                conn.close()
            except OSError as e:
                self.send(502, ("target failed: %s" % e).encode())
                return 502
            self.send_response(answer.status)
            for name, value in relayed:
                self.send_header(name, value)
            if self.command != "HEAD":
                self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(data)
            return answer.status

    return Handler


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, required=True)
    a = ap.parse_args()

    def log(text):
        sys.stdout.write("[proxy] %s\n" % text)
        sys.stdout.flush()

    state = State()
    server = ThreadingHTTPServer(("127.0.0.1", a.port), make_handler(state, a.port, log))
    server.daemon_threads = True
    log("proxy service on 127.0.0.1:%d (pid %d)" % (a.port, os.getpid()))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
