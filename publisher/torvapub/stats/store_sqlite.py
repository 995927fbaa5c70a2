"""The embedded store: one SQLite file in WAL mode, one table per receive day
(so that retention drops a day's table whole), the message digest as the
table's key (a replayed message is stored once). Written only by the service's
writer thread, one transaction per batch; read by any thread through its own
connection."""

import re
import sqlite3
import threading

from torvapub.stats.model import COLUMNS

DAY_TABLE = re.compile(r"^r_(\d{4})(\d{2})(\d{2})$")


def table_of(day):
    return "r_" + day.replace("-", "")


class SqliteStore:
    kind = "sqlite"

    def __init__(self, path, synchronous="FULL"):
        self.path = path
        self.synchronous = synchronous
        self.local = threading.local()
        self.writer = None
        self.known = set()
        db = self._connect()
        db.execute("PRAGMA journal_mode=WAL")
        self.known = set(self.days())

    def _connect(self):
        db = sqlite3.connect(self.path, timeout=30, isolation_level=None, check_same_thread=False)
        db.execute("PRAGMA synchronous=%s" % self.synchronous)
        db.execute("PRAGMA busy_timeout=30000")
        return db

    def _reader(self):
        db = getattr(self.local, "db", None)
        if db is None:
            db = self.local.db = self._connect()
        return db

    def write(self, rows):
        """Stores the rows in one transaction; durable when it returns."""
        if self.writer is None:
            self.writer = self._connect()
        db = self.writer
        by_day = {}
        for row in rows:
            by_day.setdefault(row[2], []).append(row)
        db.execute("BEGIN IMMEDIATE")
        try:
            for day, day_rows in by_day.items():
                table = table_of(day)
                if day not in self.known:
                    db.execute("CREATE TABLE IF NOT EXISTS %s (%s, PRIMARY KEY (digest)) WITHOUT ROWID"
                               % (table, ", ".join("%s %s" % (n, t) for n, t, _ in COLUMNS)))
                db.executemany("INSERT OR IGNORE INTO %s VALUES (%s)"
                               % (table, ",".join("?" * len(COLUMNS))), day_rows)
            db.execute("COMMIT")
        except BaseException:
            db.execute("ROLLBACK")
            raise
        self.known.update(by_day)

    def days(self):
        names = self._reader().execute(
            "SELECT name FROM sqlite_master WHERE type = 'table'").fetchall()
        return sorted("%s-%s-%s" % m.groups() for (n,) in names for m in [DAY_TABLE.match(n)] if m)

    def query(self, sql, flt, types):
        days = [d for d in self.days()
                if (not flt.first or d >= flt.first) and (not flt.last or d <= flt.last)]
        if not days:
            return []
        src = "(%s)" % " UNION ALL ".join("SELECT * FROM %s" % table_of(d) for d in days)
        rows = self._reader().execute(sql.format(src=src)).fetchall()
        return [tuple(t(v) for t, v in zip(types, row)) for row in rows]

    def drop_days_before(self, day):
        """Drops whole days older than `day`; returns the days dropped."""
        dropped = [d for d in self.days() if d < day]
        db = self._connect()
        try:
            for d in dropped:
                db.execute("DROP TABLE IF EXISTS %s" % table_of(d))
        finally:
            db.close()
        self.known.difference_update(dropped)
        return dropped

    def status(self):
        return {"store": self.kind, "path": self.path}

    def close(self):
        if self.writer:
            self.writer.close()
