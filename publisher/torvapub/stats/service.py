"""The statistics service: the public report listener and the admin listener
on one event loop, and one writer thread that stores batches.

A report is answered as accepted only after the batch holding it is stored
(SQLite: committed; ClickHouse: inserted, or synced to the spool while it is
down). Refused messages get the answer the installer treats as failure and
are counted per reason."""

import asyncio
import collections
import signal
import datetime
import json
import os
import sys
import threading
import time
import urllib.parse

from torvapub import reportwire
from torvapub.errors import PublishError
from torvapub.stats import httpd, model
from torvapub.stats.httpd import Answer, Deferred

BODY_CAP = reportwire.MAX_MESSAGE
BATCH_LIMIT = 5000
RETENTION_CHECK_SECONDS = 3600
DASHBOARD_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dashboard")
CHART_JS = "/usr/share/javascript/chart.js/chart.min.js"


COUNTERS = ["accepted", "stored", "batches", "failed_batches", "pending"] + [
    "refused." + r for r in reportwire.REASONS + ("store",)]
SLOT = {name: i for i, name in enumerate(COUNTERS)}


class Counters:
    """The service's counts. With several worker processes every worker has a
    row of its own in shared memory (each count written by one thread of one
    process, so no lock), and the totals are the sums of the rows."""

    def __init__(self, workers=1):
        import multiprocessing
        self.rows = workers
        self.values = multiprocessing.RawArray("q", len(COUNTERS) * workers) if workers > 1 \
            else [0] * len(COUNTERS)
        self.base = 0

    def for_worker(self, index):
        self.base = index * len(COUNTERS)

    def add(self, name, n=1):
        self.values[self.base + SLOT[name]] += n

    def set(self, name, n):
        self.values[self.base + SLOT[name]] = n

    def totals(self):
        width = len(COUNTERS)
        return {name: sum(self.values[r * width + i] for r in range(self.rows))
                for i, name in enumerate(COUNTERS)}


def log(text):
    sys.stdout.write("%s %s\n" % (datetime.datetime.now().isoformat(timespec="milliseconds"), text))
    sys.stdout.flush()


class BatchWriter(threading.Thread):
    """Takes whatever rows are waiting, stores them in one batch, then
    resolves their futures on the event loop."""

    def __init__(self, store, loop, keep_days, counters):
        super().__init__(name="writer", daemon=True)
        self.counters = counters
        self.store = store
        self.loop = loop
        self.keep_days = keep_days
        self.queue = collections.deque()
        self.ready = threading.Condition()
        self.stopping = False
        self.next_retention = 0.0
        self.window = getattr(store, "batch_window", 0.0)

    def submit(self, row):
        future = self.loop.create_future()
        with self.ready:
            self.queue.append((row, future))
            if len(self.queue) == 1 or len(self.queue) >= BATCH_LIMIT:
                self.ready.notify()
        return future

    def run(self):
        while True:
            with self.ready:
                while not self.queue and not self.stopping:
                    self.ready.wait(1.0)
                    if not self.queue:
                        break
                if self.stopping and not self.queue:
                    return
                # A store that wants fewer, larger inserts gathers for a moment.
                deadline = time.monotonic() + self.window
                while (self.window and not self.stopping and len(self.queue) < BATCH_LIMIT
                       and time.monotonic() < deadline):
                    self.ready.wait(deadline - time.monotonic())
                batch = [self.queue.popleft() for _ in range(min(len(self.queue), BATCH_LIMIT))]
                self.counters.set("pending", len(self.queue))
            if batch:
                self.store_batch(batch)
            self.retention()

    def store_batch(self, batch):
        error = None
        try:
            self.store.write([row for row, _ in batch])
            self.counters.add("stored", len(batch))
            self.counters.add("batches")
        except Exception as e:  # the batch is refused, never half-acknowledged
            error = e
            self.counters.add("failed_batches")
            log("store failed for %d reports: %r" % (len(batch), e))
        self.loop.call_soon_threadsafe(settle, [f for _, f in batch], error)

    def retention(self):
        if not self.keep_days or time.time() < self.next_retention:
            return
        self.next_retention = time.time() + RETENTION_CHECK_SECONDS
        first = (datetime.datetime.now(datetime.timezone.utc).date()
                 - datetime.timedelta(days=self.keep_days - 1)).isoformat()
        try:
            dropped = self.store.drop_days_before(first)
            if dropped:
                log("retention: dropped the days %s" % ", ".join(dropped))
        except Exception as e:
            log("retention failed: %r" % e)

    def stop(self):
        with self.ready:
            self.stopping = True
            self.ready.notify()
        self.join()


def settle(futures, error):
    for f in futures:
        if not f.done():
            if error is None:
                f.set_result(True)
            else:
                f.set_exception(error)


def message_answer(status, body, close=False):
    return Answer(status, reportwire.response_message(body), close=close)


ACCEPTED = Answer(200, reportwire.response_message(reportwire.ACCEPT_BODY))


class Service:
    def __init__(self, store, key, mask, keep_days, counters=None, clock=time.time):
        self.store = store
        self.key = key
        self.mask = mask
        self.keep_days = keep_days
        self.clock = clock
        self.counters = counters or Counters()
        self.writer = None
        self.started = time.time()

    # -- public listener

    def ingest(self, req):
        if req.target != "/report":
            return Answer(404)
        if req.method != "POST":
            return Answer(405)
        try:
            record = reportwire.decode_message(req.body, self.key, self.mask)
            if "public" not in record or "install" not in record:
                raise reportwire.DecodeError("blocks", "a report needs both blocks")
        except reportwire.DecodeError as e:
            self.counters.add("refused." + e.reason)
            return message_answer(400, reportwire.REFUSE_BODY)
        row = model.make_row(record, req.body, int(self.clock() * 1000))
        return Deferred(self.writer.submit(row), self.stored, self.not_stored)

    def stored(self, _):
        self.counters.add("accepted")
        return ACCEPTED

    def not_stored(self):
        self.counters.add("refused.store")
        return message_answer(503, reportwire.REFUSE_BODY)

    def oversized(self, req):
        self.counters.add("refused.oversized")
        return message_answer(413, reportwire.REFUSE_BODY, close=True)

    # -- admin listener

    def admin(self, req):
        url = urllib.parse.urlsplit(req.target)
        params = urllib.parse.parse_qs(url.query)
        if req.method != "GET":
            return Answer(405)
        if url.path in ("/", "/index.html"):
            return self.file(os.path.join(DASHBOARD_DIR, "index.html"), "text/html; charset=utf-8")
        if url.path == "/dashboard.js":
            return self.file(os.path.join(DASHBOARD_DIR, "dashboard.js"), "text/javascript")
        if url.path == "/chart.js":
            return self.file(CHART_JS, "text/javascript")
        if url.path == "/api/status":
            return json_answer(self.status())
        queries = {"/api/funnel": model.funnel, "/api/daily": model.daily,
                   "/api/channels": model.channels}
        if url.path not in queries:
            return Answer(404)
        try:
            flt = model.Filter(params)
        except model.FilterError as e:
            return json_answer({"error": str(e)}, 400)
        return self.run_query(queries[url.path], flt)

    async def run_query(self, query, flt):
        loop = asyncio.get_running_loop()
        try:
            result = await loop.run_in_executor(None, query, self.store, flt)
        except Exception as e:
            log("query failed: %r" % e)
            return json_answer({"error": "the store did not answer: %s" % e}, 503)
        return json_answer(result)

    def file(self, path, content_type):
        try:
            with open(path, "rb") as f:
                return Answer(200, f.read(), content_type)
        except OSError:
            return Answer(404)

    def status(self):
        totals = self.counters.totals()
        out = {name: totals[name] for name in ("accepted", "stored", "batches", "failed_batches",
                                               "pending")}
        out["refused"] = {name[8:]: n for name, n in totals.items()
                          if name.startswith("refused.") and n}
        out["workers"] = self.counters.rows
        out["uptime"] = round(time.time() - self.started, 1)
        out.update(self.store.status())
        return out

    # -- running

    async def serve(self, listen, admin, worker=0):
        loop = asyncio.get_running_loop()
        self.writer = BatchWriter(self.store, loop, self.keep_days if worker == 0 else 0,
                                  self.counters)
        self.writer.start()
        public = httpd.Server(self.ingest, BODY_CAP, self.oversized, log)
        try:
            servers = [await public.listen(*listen, reuse_port=self.counters.rows > 1)]
        except OSError as e:
            raise PublishError("cannot take the report address %s:%d: %s" % (listen + (e.strerror,)))
        sweeps = [asyncio.ensure_future(public.sweep_idle())]
        if worker == 0:
            # One admin listener, in the first worker: it reads every worker's counts.
            private = httpd.Server(self.admin, 0, lambda req: Answer(413, close=True), log)
            try:
                servers.append(await private.listen(*admin))
            except OSError as e:
                raise PublishError("cannot take the admin address %s:%d: %s" % (admin + (e.strerror,)))
            sweeps.append(asyncio.ensure_future(private.sweep_idle()))
            # Test harnesses wait for this line (the ports are bound).
            log("stats service: reports on %s:%d, admin on %s:%d, store %s, %d worker(s)"
                % (listen + admin + (self.store.kind, self.counters.rows)))
        stop = asyncio.Event()
        for sig in (signal.SIGTERM, signal.SIGINT):
            loop.add_signal_handler(sig, stop.set)
        await stop.wait()
        for s in servers:
            s.close()
        for t in sweeps:
            t.cancel()
        await loop.run_in_executor(None, self.writer.stop)
        self.store.close()


def json_answer(obj, status=200):
    return Answer(status, json.dumps(obj).encode("utf-8"), "application/json")


def run(make_service, listen, admin, workers=1):
    """Runs `workers` processes on the report port (the system spreads the
    connections), each with its own event loop, writer and store handle;
    the first also serves the admin side. `make_service(counters, worker)`
    builds a worker's Service after the fork, so that no store connection
    crosses it."""
    try:
        import uvloop  # Debian's python3-uvloop: a faster event loop where present
        uvloop.install()
    except ImportError:
        pass
    counters = Counters(workers)
    children = []
    for index in range(1, workers):
        pid = os.fork()
        if pid == 0:
            signal.signal(signal.SIGINT, signal.SIG_IGN)  # the first worker ends the others
            status = 1
            try:
                counters.for_worker(index)
                asyncio.run(make_service(counters, index).serve(listen, admin, index))
                status = 0
            except PublishError as e:
                log("worker %d: %s" % (index, e))
            finally:
                os._exit(status)
        children.append(pid)
    try:
        asyncio.run(make_service(counters, 0).serve(listen, admin, 0))
    finally:
        for pid in children:
            try:
                os.kill(pid, signal.SIGTERM)
                os.waitpid(pid, 0)
            except ProcessLookupError:
                pass
        log("stopped")
