"""One stored row per accepted report, the filters of the admin side, and the
queries behind the funnel: one SQL text for every store, run over the store's
own source of rows (SQLite: the day tables in range; ClickHouse: its table)."""

import datetime
import hashlib
import re

from torvapub.stats import codes

# (name, SQLite type, ClickHouse type)
COLUMNS = [
    ("digest", "BLOB", "String"),          # of the message bytes: a replayed POST counts once
    ("received", "INTEGER", "UInt64"),     # receive time, ms since 1970
    ("day", "TEXT", "Date"),               # receive day (UTC): the unit of retention
    ("machine", "TEXT", "String"),         # machine identity the funnel counts
    ("uuid", "TEXT", "String"),
    ("did", "TEXT", "String"),
    ("company", "INTEGER", "Int32"),
    ("tryno", "INTEGER", "Int32"),
    ("version", "TEXT", "String"),
    ("channel", "TEXT", "String"),         # channel tag of the executable's name
    ("action", "INTEGER", "Int32"),
    ("value", "INTEGER", "Int32"),
    ("elapsed", "INTEGER", "Int32"),
    ("os_kind", "INTEGER", "Int64"),
    ("admin", "INTEGER", "Int32"),
    ("config_version", "INTEGER", "Int32"),
    ("file_name", "TEXT", "String"),
    ("sent", "INTEGER", "UInt32"),         # the installer's clock at sending, s since 1970
]
NAMES = [c[0] for c in COLUMNS]
ZERO_UUID = "0" * 32

# The executable's name: "PDF", optional "_v<digits>" pieces, then the channel
# tag (six or more letters and digits after an underscore).
NAME_TAGS = re.compile(r"PDF(_v[0-9]+)*(_[a-z0-9A-Z]{6,})*(.*)$")


def channel_tag(file_name):
    stem = file_name.rsplit(".", 1)[0] if "." in file_name else file_name
    m = NAME_TAGS.search(stem)
    return m.group(2).lstrip("_") if m and m.group(2) else ""


def machine_of(uuid, did):
    """The random token kept in the machine's registry; the hardware digest
    where the token is missing (sent as zero bytes)."""
    if uuid and uuid != ZERO_UUID:
        return uuid
    return "did:" + did if did else "unknown"


_day_cache = [None, None]


def day_of(ms):
    second = ms // 1000
    if _day_cache[0] != second:
        _day_cache[1] = _day_text(second)
        _day_cache[0] = second
    return _day_cache[1]


def _day_text(second):
    return datetime.datetime.fromtimestamp(second, datetime.timezone.utc).strftime("%Y-%m-%d")


def make_row(record, message, received_ms):
    """The stored row of one decoded report (reportwire.decode_message)."""
    pub, tool = record["public"], record["install"]
    return (
        hashlib.blake2b(message, digest_size=16).hexdigest(),
        received_ms,
        day_of(received_ms),
        machine_of(pub["uuid"], tool["did"]),
        pub["uuid"],
        tool["did"],
        tool["company"],
        tool["tryno"],
        ".".join(str(p) for p in pub["version"]),
        channel_tag(tool["file_name"]),
        tool["action"],
        tool["value"],
        tool["elapsed"],
        tool["os_kind"],
        tool["admin"],
        tool["config_version"],
        tool["file_name"],
        pub["time"],
    )


class FilterError(ValueError):
    pass


VERSION = re.compile(r"^[0-9]{1,10}(\.[0-9]{1,10}){3}$")
TAG = re.compile(r"^[A-Za-z0-9]{1,64}$")


def _date(text, name):
    try:
        return datetime.date.fromisoformat(text).isoformat()
    except ValueError:
        raise FilterError("%s must be a date YYYY-MM-DD, not %r" % (name, text))


def _int(text, name):
    if not re.fullmatch(r"-?[0-9]{1,10}", text) or not -2**31 <= int(text) < 2**31:
        raise FilterError("%s must be a 32-bit integer, not %r" % (name, text))
    return int(text)


class Filter:
    """cid, tid, version, tag, from, to of a query string; every value checked
    here, so that it can stand in the SQL text as a literal."""

    def __init__(self, params):
        get = lambda k: (params.get(k) or [""])[0].strip()  # noqa: E731
        self.cid = _int(get("cid"), "cid") if get("cid") else None
        self.tid = _int(get("tid"), "tid") if get("tid") else None
        self.version = get("version") or None
        if self.version and not VERSION.match(self.version):
            raise FilterError("version must be four numbers a.b.c.d, not %r" % self.version)
        self.tag = get("tag") or None
        if self.tag and not TAG.match(self.tag):
            raise FilterError("tag must be letters and digits, not %r" % self.tag)
        self.first = _date(get("from"), "from") if get("from") else None
        self.last = _date(get("to"), "to") if get("to") else None

    def where(self, with_days=True):
        terms = ["1 = 1"]
        if self.cid is not None:
            terms.append("company = %d" % self.cid)
        if self.tid is not None:
            terms.append("tryno = %d" % self.tid)
        if self.version:
            terms.append("version = '%s'" % self.version)
        if self.tag:
            terms.append("channel = '%s'" % self.tag)
        if with_days and self.first:
            terms.append("day >= '%s'" % self.first)
        if with_days and self.last:
            terms.append("day <= '%s'" % self.last)
        return " AND ".join(terms)


RESULT_STEPS = ",".join(str(a) for a, _, with_result in codes.FUNNEL if with_result)


def funnel(store, flt):
    where = flt.where()
    steps = store.query(
        "SELECT action, COUNT(DISTINCT machine), COUNT(DISTINCT digest) FROM {src} WHERE %s"
        " AND (value = 0 OR action NOT IN (%s)) GROUP BY action" % (where, RESULT_STEPS),
        flt, (int, int, int))
    failures = store.query(
        "SELECT action, value, COUNT(DISTINCT machine) FROM {src} WHERE %s AND value != 0"
        " GROUP BY action, value ORDER BY action, value" % where, flt, (int, int, int))
    by_action = {a: (m, r) for a, m, r in steps}
    return {
        "steps": [{"action": a, "name": name, "machines": by_action.get(a, (0, 0))[0],
                   "reports": by_action.get(a, (0, 0))[1]} for a, name, _ in codes.FUNNEL],
        "failures": [{"action": a, "value": v, "meaning": codes.meaning(a, v), "machines": m,
                      "name": codes.action_name(a)} for a, v, m in failures],
    }


def daily(store, flt):
    where = flt.where()
    totals = store.query(
        "SELECT day, COUNT(DISTINCT machine), COUNT(DISTINCT digest) FROM {src} WHERE %s"
        " GROUP BY day ORDER BY day" % where, flt, (str, int, int))
    done = dict(store.query(
        "SELECT day, COUNT(DISTINCT machine) FROM {src} WHERE %s AND action = 71"
        " GROUP BY day" % where, flt, (str, int)))
    return {"days": [{"day": d, "machines": m, "reports": r, "installed": done.get(d, 0)}
                     for d, m, r in totals]}


def channels(store, flt):
    rows = store.query(
        "SELECT company, tryno, version, COUNT(DISTINCT machine) FROM {src} WHERE %s"
        " GROUP BY company, tryno, version ORDER BY company, tryno, version" % flt.where(),
        flt, (int, int, str, int))
    return {"channels": [{"cid": c, "tid": t, "version": v, "machines": m} for c, t, v, m in rows]}
