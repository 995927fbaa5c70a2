"""The embedded store: SQLite files in WAL mode, one table per receive day (so
that retention drops a day's table whole), the message digest as the table's
key (a replayed message is stored once). Each worker process writes a file of
its own (the first the named file, worker N the file with ".wN" before its
extension), one transaction per batch, so that writers never wait for each
other; reads attach every worker's file and take the union."""

import glob
import os
import re
import sqlite3
import threading

from torvapub.stats.model import COLUMNS

DAY_TABLE = re.compile(r"^r_(\d{4})(\d{2})(\d{2})$")


def table_of(day):
    return "r_" + day.replace("-", "")


def worker_file(path, worker):
    if worker == 0:
        return path
    stem, ext = os.path.splitext(path)
    return "%s.w%d%s" % (stem, worker, ext)


class SqliteStore:
    kind = "sqlite"

    def __init__(self, path, synchronous="FULL", worker=0):
        self.path = path
        self.own = worker_file(path, worker)
        self.synchronous = synchronous
        self.local = threading.local()
        self.writer = None
        for name in {self.path, self.own}:
            db = self._connect(name)
            db.execute("PRAGMA journal_mode=WAL")
            db.close()
        self.known = set(self._days(self._connect(self.own)))

    def _connect(self, name):
        db = sqlite3.connect(name, timeout=30, isolation_level=None, check_same_thread=False)
        db.execute("PRAGMA synchronous=%s" % self.synchronous)
        db.execute("PRAGMA busy_timeout=30000")
        return db

    def files(self):
        stem, ext = os.path.splitext(self.path)
        others = sorted(f for f in glob.glob(glob.escape(stem) + ".w*" + ext)
                        if re.fullmatch(r"\.w\d+", f[len(stem):len(f) - len(ext)]))
        return [self.path] + others

    def _reader(self):
        """This thread's connection to the first file, with the others attached."""
        db = getattr(self.local, "db", None)
        if db is None:
            db = self.local.db = self._connect(self.path)
            self.local.attached = {}
        for name in self.files()[1:]:
            if name not in self.local.attached:
                schema = "w%d" % (len(self.local.attached) + 1)
                db.execute("ATTACH DATABASE ? AS %s" % schema, (name,))
                self.local.attached[name] = schema
        return db

    def _schemas(self):
        db = self._reader()
        return db, ["main"] + list(self.local.attached.values())

    def write(self, rows):
        """Stores the rows in one transaction; durable when it returns."""
        if self.writer is None:
            self.writer = self._connect(self.own)
        db = self.writer
        by_day = {}
        for row in rows:
            by_day.setdefault(row[2], []).append(row)
        db.execute("BEGIN IMMEDIATE")
        try:
            for day, day_rows in by_day.items():
                table = table_of(day)
                if day not in self.known:
                    # Rows append in arrival order; only the small digest index
                    # takes random keys, so a commit writes few pages.
                    db.execute("CREATE TABLE IF NOT EXISTS %s (%s)"
                               % (table, ", ".join("%s %s" % (n, t) for n, t, _ in COLUMNS)))
                    db.execute("CREATE UNIQUE INDEX IF NOT EXISTS %s_digest ON %s (digest)"
                               % (table, table))
                db.executemany("INSERT OR IGNORE INTO %s VALUES (%s)"
                               % (table, ",".join("?" * len(COLUMNS))),
                               [(bytes.fromhex(r[0]),) + r[1:] for r in day_rows])
            db.execute("COMMIT")
        except BaseException:
            db.execute("ROLLBACK")
            raise
        self.known.update(by_day)

    @staticmethod
    def _days(db, schema="main"):
        names = db.execute("SELECT name FROM %s.sqlite_master WHERE type = 'table'" % schema).fetchall()
        return sorted("%s-%s-%s" % m.groups() for (n,) in names for m in [DAY_TABLE.match(n)] if m)

    def _day_tables(self):
        db, schemas = self._schemas()
        return db, {(schema, day) for schema in schemas for day in self._days(db, schema)}

    def days(self):
        return sorted({day for _, day in self._day_tables()[1]})

    def query(self, sql, flt, types):
        db, tables = self._day_tables()
        chosen = sorted((s, d) for s, d in tables
                        if (not flt.first or d >= flt.first) and (not flt.last or d <= flt.last))
        if not chosen:
            return []
        src = "(%s)" % " UNION ALL ".join("SELECT * FROM %s.%s" % (s, table_of(d)) for s, d in chosen)
        rows = db.execute(sql.format(src=src)).fetchall()
        return [tuple(t(v) for t, v in zip(types, row)) for row in rows]

    def drop_days_before(self, day):
        """Drops whole days older than `day` from every worker's file; returns them."""
        dropped = set()
        for name in self.files():
            db = self._connect(name)
            try:
                for d in self._days(db):
                    if d < day:
                        db.execute("DROP TABLE IF EXISTS %s" % table_of(d))
                        dropped.add(d)
            finally:
                db.close()
        self.known.difference_update(dropped)
        return sorted(dropped)

    def status(self):
        return {"store": self.kind, "path": self.path}

    def close(self):
        if self.writer:
            self.writer.close()
            self.writer = None
        reader = getattr(self.local, "db", None)
        if reader:
            reader.close()
            self.local.db = None
