"""The store for scale: ClickHouse over its HTTP interface. The table is a
MergeTree partitioned by receive day (retention drops partitions); with a
cluster, the service writes and reads a Distributed table over the shards'
local tables, sharded by machine so that a machine's rows live on one shard.

A batch is acknowledged once ClickHouse took it or, while ClickHouse does not
answer, once it is in the spool folder on disk (written and synced); a thread
delivers the spool when ClickHouse is back. A batch delivered twice (a crash
between the insert and the removal of its spool file) counts once, since the
queries count distinct message digests."""

import http.client
import json
import os
import threading
import time
import urllib.parse

from torvapub.stats.model import COLUMNS, NAMES

TABLE = "reports"
DELIVERY_BYTES = 32 * 1024 * 1024
DELIVERY_PAUSE = 1.0  # with acknowledgement from the spool: about one insert a second
LOCAL_TABLE = "reports_local"


class ClickHouseError(Exception):
    pass


class Endpoint:
    """One server's HTTP interface; a connection per thread, kept alive."""

    def __init__(self, hostport, timeout):
        self.host, _, port = hostport.rpartition(":")
        self.port = int(port)
        self.timeout = timeout
        self.local = threading.local()

    def run(self, sql, body=None, settings=None):
        params = dict(settings or {})
        params["query"] = sql
        path = "/?" + urllib.parse.urlencode(params)
        for attempt in (0, 1):
            conn = getattr(self.local, "conn", None)
            if conn is None:
                conn = self.local.conn = http.client.HTTPConnection(self.host, self.port,
                                                                   timeout=self.timeout)
            try:
                conn.request("POST", path, body=body or b"")
                resp = conn.getresponse()
                data = resp.read()
            except (OSError, http.client.HTTPException) as e:
                conn.close()
                self.local.conn = None
                if attempt == 0 and isinstance(e, (http.client.RemoteDisconnected,
                                                   ConnectionResetError, BrokenPipeError)):
                    continue  # a kept-alive connection the server had closed
                raise ClickHouseError("%s:%d: %s" % (self.host, self.port, e))
            if resp.status != 200:
                raise ClickHouseError("%s:%d: %s" % (self.host, self.port,
                                                      data.decode("utf-8", "replace").strip()[:500]))
            return data.decode("utf-8")


def parse_url(url):
    """clickhouse://HOST:PORT[/?cluster=NAME&shards=HOST:PORT,HOST:PORT]"""
    parts = urllib.parse.urlsplit(url)
    query = urllib.parse.parse_qs(parts.query)
    cluster = (query.get("cluster") or [""])[0]
    shards = [s for s in (query.get("shards") or [""])[0].split(",") if s]
    return parts.netloc, cluster, shards


class ClickHouseStore:
    kind = "clickhouse"
    # Each insert makes a part on the server: gathering rows for a moment keeps
    # the inserts to a few dozen a second, which the merges stay ahead of.
    batch_window = 0.025

    def __init__(self, url, spool, timeout=5.0, ack_spooled=False):
        entry, self.cluster, shards = parse_url(url)
        self.entry = Endpoint(entry, timeout)
        self.shards = [Endpoint(s, timeout) for s in shards] or [self.entry]
        self.spool = spool
        # Acknowledge once a batch is synced to the spool; the deliverer sends
        # the spool in large inserts (a collector at internet scale).
        self.ack_spooled = ack_spooled
        if ack_spooled:
            self.batch_window = 0.0  # a synced file per batch, like a SQLite commit
        os.makedirs(spool, exist_ok=True)
        self.seq = int(time.time() * 1e6)
        self.down = threading.Event()
        self.wake = threading.Event()
        self.stopping = threading.Event()
        self.delivered = 0
        self.spooled = 0
        self.last_error = ""
        self.lock = threading.Lock()
        self.ensure_schema()
        self.deliverer = threading.Thread(target=self._deliver_loop, name="spool", daemon=True)
        self.deliverer.start()

    def ensure_schema(self):
        columns = ", ".join("%s %s" % (n, t) for n, _, t in COLUMNS)
        engine = "MergeTree() PARTITION BY day ORDER BY (company, tryno, action, machine, digest)"
        try:
            if not self.cluster:
                self.entry.run("CREATE TABLE IF NOT EXISTS %s (%s) ENGINE = %s" % (TABLE, columns, engine))
                return
            for shard in self.shards:
                shard.run("CREATE TABLE IF NOT EXISTS %s (%s) ENGINE = %s" % (LOCAL_TABLE, columns, engine))
            self.entry.run("CREATE TABLE IF NOT EXISTS %s (%s) ENGINE = Distributed(%s, currentDatabase(), %s,"
                           " cityHash64(machine))" % (TABLE, columns, self.cluster, LOCAL_TABLE))
        except ClickHouseError as e:
            # Down at start: the spool takes the reports until it answers.
            self.last_error = str(e)
            self.down.set()

    # -- writing

    @staticmethod
    def _lines(rows):
        return "".join(json.dumps(dict(zip(NAMES, row)), ensure_ascii=False) + "\n"
                       for row in rows).encode("utf-8")

    def _insert(self, body):
        # Synchronous through the Distributed table: the insert returns once
        # every shard has its rows, not once they are queued on the entry server.
        self.entry.run("INSERT INTO %s FORMAT JSONEachRow" % TABLE, body,
                       {"insert_distributed_sync": 1} if self.cluster else None)

    def write(self, rows):
        body = self._lines(rows)
        if not self.down.is_set() and not self.ack_spooled:
            try:
                self._insert(body)
                return
            except ClickHouseError as e:
                self.last_error = str(e)
                self.down.set()
        self._spool(body)
        if not self.ack_spooled:
            self.wake.set()  # deliver as soon as the server answers again

    def _spool(self, body):
        with self.lock:
            self.seq += 1
            name = os.path.join(self.spool, "%020d.jsonl" % self.seq)
        tmp = name + ".tmp"
        with open(tmp, "wb") as f:
            f.write(body)
            f.flush()
            os.fsync(f.fileno())
        os.rename(tmp, name)
        fd = os.open(self.spool, os.O_RDONLY)
        try:
            os.fsync(fd)
        finally:
            os.close(fd)
        with self.lock:
            self.spooled += 1

    def backlog(self):
        return sorted(n for n in os.listdir(self.spool) if n.endswith(".jsonl"))

    def _deliver_loop(self):
        pause = 0.2
        while not self.stopping.is_set():
            self.wake.wait(pause)
            self.wake.clear()
            files = self.backlog()
            if not files:
                if self.down.is_set() and self._answers():
                    self.ensure_schema_quietly()
                pause = 0.5
                continue
            try:
                if self.down.is_set():
                    self.ensure_schema_quietly()
                # Several spooled batches go as one insert, so that the server
                # sees few large inserts however many small batches came in.
                while files:
                    group, parts, size = [], [], 0
                    while files and size < DELIVERY_BYTES:
                        name = files.pop(0)
                        with open(os.path.join(self.spool, name), "rb") as f:
                            parts.append(f.read())
                        size += len(parts[-1])
                        group.append(name)
                    self._insert(b"".join(parts))
                    for name in group:
                        os.unlink(os.path.join(self.spool, name))
                    with self.lock:
                        self.delivered += len(group)
                self.down.clear()
                pause = DELIVERY_PAUSE if self.ack_spooled else 0.2
            except (ClickHouseError, OSError) as e:
                self.last_error = str(e)
                self.down.set()
                pause = min(pause * 2, 2.0)

    def _answers(self):
        try:
            self.entry.run("SELECT 1")
            return True
        except ClickHouseError:
            return False

    def ensure_schema_quietly(self):
        self.down.clear()
        self.ensure_schema()
        if self.down.is_set():
            raise ClickHouseError(self.last_error)

    # -- reading

    def query(self, sql, flt, types):
        text = self.entry.run(sql.format(src=TABLE) + " FORMAT TabSeparated")
        return [tuple(t(v) for t, v in zip(types, line.split("\t")))
                for line in text.splitlines() if line]

    def _partitions(self, shard):
        text = shard.run("SELECT DISTINCT partition FROM system.parts WHERE active AND table = '%s'"
                         " AND database = currentDatabase() FORMAT TabSeparated"
                         % (LOCAL_TABLE if self.cluster else TABLE))
        return set(text.split())

    def days(self):
        return sorted(set().union(*(self._partitions(s) for s in self.shards)))

    def drop_days_before(self, day):
        dropped = set()
        table = LOCAL_TABLE if self.cluster else TABLE
        for shard in self.shards:
            for part in sorted(self._partitions(shard)):
                if part < day:
                    shard.run("ALTER TABLE %s DROP PARTITION '%s'" % (table, part))
                    dropped.add(part)
        return sorted(dropped)

    def status(self):
        with self.lock:
            return {"store": self.kind, "clickhouse_down": self.down.is_set(),
                    "spool_files": len(self.backlog()), "spooled_batches": self.spooled,
                    "delivered_batches": self.delivered, "last_error": self.last_error}

    def close(self):
        self.stopping.set()
        self.wake.set()
        self.deliverer.join(5)
