"""A small HTTP/1.1 server on asyncio for the two listeners: requests with a
Content-Length body (no chunked bodies), keep-alive and close both, answers
in request order on each connection. A head or body past its cap gets its
answer and the connection closes; nothing a client sends stalls the others."""

import asyncio
import time

HEAD_LIMIT = 8192
IDLE_SECONDS = 30.0

REASONS = {200: "OK", 400: "Bad Request", 404: "Not Found", 405: "Method Not Allowed",
           411: "Length Required", 413: "Payload Too Large", 431: "Request Header Fields Too Large",
           500: "Internal Server Error", 503: "Service Unavailable"}


class Deferred:
    """An answer that comes later: `make(result)` turns the future's result
    into the Answer; a failed future gives `failed()`."""
    __slots__ = ("future", "make", "failed")

    def __init__(self, future, make, failed):
        self.future = future
        self.make = make
        self.failed = failed


class Request:
    __slots__ = ("method", "target", "version", "headers", "body", "keep_alive")


class Answer:
    __slots__ = ("status", "body", "content_type", "close", "headers")

    def __init__(self, status, body=b"", content_type="application/octet-stream", close=False,
                 headers=()):
        self.status = status
        self.body = body
        self.content_type = content_type
        self.close = close
        self.headers = headers


def encode(answer, keep_alive):
    head = ["HTTP/1.1 %d %s" % (answer.status, REASONS.get(answer.status, "Status")),
            "Content-Type: " + answer.content_type,
            "Content-Length: %d" % len(answer.body),
            "Connection: " + ("keep-alive" if keep_alive else "close")]
    head.extend(answer.headers)
    return ("\r\n".join(head) + "\r\n\r\n").encode("latin-1") + answer.body


class Connection(asyncio.Protocol):
    """`handler(request)` returns an Answer, a Deferred or an awaitable of an Answer."""

    def __init__(self, server):
        self.server = server
        self.buf = bytearray()
        self.transport = None
        self.busy = False
        self.closing = False
        self.last = time.monotonic()

    def connection_made(self, transport):
        self.transport = transport
        self.server.connections.add(self)

    def connection_lost(self, exc):
        self.closing = True
        self.server.connections.discard(self)

    def data_received(self, data):
        self.last = time.monotonic()
        self.buf += data
        if not self.busy:
            self.next_request()

    def fail(self, status, body=b""):
        self.closing = True
        self.transport.write(encode(Answer(status, body), False))
        self.transport.close()

    def next_request(self):
        while not self.busy and not self.closing:
            end = self.buf.find(b"\r\n\r\n")
            if end < 0:
                if len(self.buf) > HEAD_LIMIT:
                    self.fail(431)
                return
            if end > HEAD_LIMIT:
                return self.fail(431)
            lines = bytes(self.buf[:end]).decode("latin-1").split("\r\n")
            parts = lines[0].split(" ")
            if len(parts) != 3 or not parts[2].startswith("HTTP/1."):
                return self.fail(400)
            req = Request()
            req.method, req.target, req.version = parts
            headers = {}
            for line in lines[1:]:
                name, colon, value = line.partition(":")
                if not colon:
                    return self.fail(400)
                headers[name.strip().lower()] = value.strip()
            req.headers = headers
            if "transfer-encoding" in headers:
                return self.fail(411)
            length_text = headers.get("content-length", "0")
            if not length_text.isdigit():
                return self.fail(400)
            length = int(length_text)
            if length > self.server.body_cap:
                # Refused before reading: the connection cannot be reused.
                self.closing = True
                self.transport.write(encode(self.server.oversized(req), False))
                self.transport.close()
                return
            if len(self.buf) < end + 4 + length:
                return
            req.body = bytes(self.buf[end + 4:end + 4 + length])
            del self.buf[:end + 4 + length]
            conn = headers.get("connection", "").lower()
            req.keep_alive = (conn != "close") if req.version == "HTTP/1.1" else (conn == "keep-alive")
            try:
                answer = self.server.handler(req)
            except Exception as e:  # a fault of ours must not end the service
                self.server.log("handler failed: %r" % e)
                answer = Answer(500)
            if isinstance(answer, Answer):
                self.reply(req, answer)
            elif isinstance(answer, Deferred):
                # A callback, not a task: the report path runs per request.
                self.busy = True
                answer.future.add_done_callback(lambda f, a=answer, r=req: self.settled(r, a, f))
            else:
                self.busy = True
                asyncio.ensure_future(self.await_reply(req, answer))

    def settled(self, req, deferred, future):
        answer = deferred.failed() if future.exception() else deferred.make(future.result())
        self.busy = False
        if not self.closing:
            self.reply(req, answer)
            self.next_request()

    async def await_reply(self, req, awaitable):
        try:
            answer = await awaitable
        except Exception as e:
            self.server.log("handler failed: %r" % e)
            answer = Answer(500)
        self.busy = False
        if not self.closing:
            self.reply(req, answer)
            self.next_request()

    def reply(self, req, answer):
        keep = req.keep_alive and not answer.close
        self.transport.write(encode(answer, keep))
        self.last = time.monotonic()
        if not keep:
            self.closing = True
            self.transport.close()


class Server:
    def __init__(self, handler, body_cap, oversized, log):
        self.handler = handler
        self.body_cap = body_cap
        self.oversized = oversized
        self.log = log
        self.connections = set()

    async def listen(self, host, port, reuse_port=False):
        loop = asyncio.get_running_loop()
        return await loop.create_server(lambda: Connection(self), host, port, backlog=1024,
                                        reuse_address=True, reuse_port=reuse_port or None)

    async def sweep_idle(self):
        """Closes connections that sent nothing for a while."""
        while True:
            await asyncio.sleep(IDLE_SECONDS / 3)
            now = time.monotonic()
            for conn in list(self.connections):
                if not conn.busy and now - conn.last > IDLE_SECONDS:
                    conn.transport.close()
