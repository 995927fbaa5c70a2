"""`publish stats ...`: the statistics service and its tools."""

import json
import os
import urllib.error
import urllib.parse
import urllib.request

from torvapub.errors import PublishError


def address(text, what, default_host="127.0.0.1"):
    host, colon, port = text.rpartition(":")
    if not colon:
        host, port = default_host, text
    if not port.isdigit() or not 0 < int(port) < 65536 or not host:
        raise PublishError("%s must be HOST:PORT, not %r" % (what, text))
    return host, int(port)


def open_store(db, spool, synchronous, probe=False, worker=0, ack_spooled=False):
    if db.startswith("clickhouse://"):
        from torvapub.stats.store_clickhouse import ClickHouseStore
        if not spool:
            raise PublishError("--spool FOLDER is needed with a ClickHouse store")
        return None if probe else ClickHouseStore(db, spool, ack_spooled=ack_spooled)
    from torvapub.stats.store_sqlite import SqliteStore
    folder = os.path.dirname(os.path.abspath(db))
    if not os.path.isdir(folder):
        raise PublishError("%s: no such folder for the database" % folder)
    if probe:
        SqliteStore(db, synchronous).close()
        return None
    return SqliteStore(db, synchronous, worker)


def adopt_spools(folder, workers):
    """Reports spooled by workers that this run does not have go to the first."""
    import re
    import shutil
    first = os.path.join(folder, "w0")
    os.makedirs(first, exist_ok=True)
    for name in os.listdir(folder) if os.path.isdir(folder) else []:
        m = re.fullmatch(r"w(\d+)", name)
        if m and int(m.group(1)) >= workers:
            for spooled in os.listdir(os.path.join(folder, name)):
                shutil.move(os.path.join(folder, name, spooled), os.path.join(first, name + "-" + spooled))


def serve(args):
    from torvapub.stats import service
    from torvapub.stats.settings import report_settings
    key, mask = report_settings(args.settings)
    listen = address(args.listen, "--listen")
    admin = address(args.admin, "--admin")
    if admin[1] == listen[1] and (admin[0] == listen[0] or "0.0.0.0" in (admin[0], listen[0])):
        raise PublishError("--admin must not share the report port %d" % listen[1])
    if args.workers < 1:
        raise PublishError("--workers must be at least 1")
    # Opened once here so that a wrong --db fails before any worker starts.
    open_store(args.db, args.spool, args.sync.upper(), probe=True)

    def make_service(counters, worker):
        spool = os.path.join(args.spool, "w%d" % worker) if args.spool else None
        if spool and worker == 0:
            adopt_spools(args.spool, args.workers)
        store = open_store(args.db, spool, args.sync.upper(), worker=worker,
                           ack_spooled=args.ack == "spooled")
        if args.batch_ms is not None:
            store.batch_window = args.batch_ms / 1000.0
        return service.Service(store, key, mask, args.keep_days, counters)
    service.run(make_service, listen, admin, args.workers)
    return 0


def fetch_json(admin, path, params):
    query = urllib.parse.urlencode({k: v for k, v in params.items() if v not in (None, "")})
    url = "http://%s:%d%s?%s" % (admin + (path, query))
    try:
        with urllib.request.urlopen(url, timeout=30) as r:
            return json.load(r)
    except urllib.error.HTTPError as e:
        raise PublishError("%s: %s" % (url, e.read().decode("utf-8", "replace")))
    except OSError as e:
        raise PublishError("%s: %s" % (url, e))


def funnel(args):
    params = {"cid": args.cid, "tid": args.tid, "version": args.version, "from": args.first,
              "to": args.last}
    data = fetch_json(address(args.admin, "--admin"), "/api/funnel", params)
    if args.json:
        print(json.dumps(data, indent=2))
        return 0
    print("%-6s %-32s %9s %9s %7s" % ("action", "step", "machines", "reports", "of 1st"))
    first = None
    for s in data["steps"]:
        first = first or s["machines"] or None
        kept = "%6.1f%%" % (100.0 * s["machines"] / first) if first else "      -"
        print("%-6d %-32s %9d %9d %s" % (s["action"], s["name"], s["machines"], s["reports"], kept))
    if data["failures"]:
        print("failures:")
        for f in data["failures"]:
            print("  action %3d value %4d  %5d machines  %s" % (f["action"], f["value"], f["machines"],
                                                                f["meaning"]))
    return 0


def bench(args):
    from torvapub.stats import bench as b
    return b.main(args)


def fuzz(args):
    from torvapub.stats import fuzz as f
    return f.main(args)


def register(subparsers):
    stats = subparsers.add_parser("stats", help="the statistics service: reports in, funnel out",
                                  description="The statistics service and its tools.")
    sub = stats.add_subparsers(dest="stats_command", metavar="COMMAND")
    sub.required = True

    p = sub.add_parser("serve", help="receive reports and serve the funnel",
                       description="Answers POST /report on --listen once each report is stored; "
                       "serves the dashboard and /api/funnel, /api/daily on --admin.")
    p.add_argument("--settings", required=True, metavar="INI", help="the deployment settings file")
    p.add_argument("--db", required=True, metavar="PATH",
                   help="SQLite file, or clickhouse://HOST:PORT[/?cluster=NAME&shards=H:P,H:P]")
    p.add_argument("--listen", required=True, metavar="HOST:PORT", help="the report listener")
    p.add_argument("--admin", default="127.0.0.1:8090", metavar="HOST:PORT",
                   help="the dashboard and its API (default 127.0.0.1:8090)")
    p.add_argument("--spool", metavar="FOLDER", help="reports kept while ClickHouse is down")
    p.add_argument("--ack", choices=["stored", "spooled"], default="stored",
                   help="ClickHouse: answer once ClickHouse took the report (stored), or once it is "
                   "synced to the spool, which is sent in large inserts about once a second (spooled)")
    p.add_argument("--keep-days", type=int, default=90, metavar="N",
                   help="days kept; older days are dropped whole (0 keeps all; default 90)")
    p.add_argument("--batch-ms", type=float, metavar="MS",
                   help="gather reports this long before a batch is stored (default: SQLite 0, "
                   "ClickHouse 25)")
    p.add_argument("--workers", type=int, default=1, metavar="N",
                   help="processes sharing the report port (default 1)")
    p.add_argument("--sync", choices=["full", "normal"], default="full",
                   help="SQLite: sync every batch to the disk (full) or let the system flush (normal)")
    p.set_defaults(func=serve)

    p = sub.add_parser("funnel", help="print the funnel a running service counted")
    p.add_argument("--admin", required=True, metavar="HOST:PORT")
    p.add_argument("--cid")
    p.add_argument("--tid")
    p.add_argument("--version")
    p.add_argument("--from", dest="first", metavar="YYYY-MM-DD")
    p.add_argument("--to", dest="last", metavar="YYYY-MM-DD")
    p.add_argument("--json", action="store_true", help="the API's answer as it is")
    p.set_defaults(func=funnel)

    p = sub.add_parser("bench", help="post synthetic reports and print the rate and answer times")
    p.add_argument("--settings", required=True, metavar="INI")
    p.add_argument("--url", help="the service's report address")
    p.add_argument("--start", choices=["sqlite", "clickhouse", "cluster"],
                   help="start a service (and its ClickHouse servers) for the run instead")
    p.add_argument("--work", default="stats-bench", metavar="FOLDER", help="with --start: its files")
    p.add_argument("--workers", type=int, default=1, metavar="N", help="with --start: service workers")
    p.add_argument("--ack", choices=["stored", "spooled"], default="stored",
                   help="with --start and ClickHouse: the service's --ack")
    p.add_argument("--port-base", type=int, default=18300, metavar="N",
                   help="with --start: the service on N, its admin on N+1, ClickHouse from N+2")
    p.add_argument("--admin", metavar="HOST:PORT", help="checks every accepted report was stored")
    p.add_argument("--reports", type=int, default=50000)
    p.add_argument("--clients", type=int, default=64, help="concurrent connections")
    p.add_argument("--processes", type=int, default=1, help="client processes")
    p.set_defaults(func=bench)

    p = sub.add_parser("fuzz", help="feed mutated messages to the report decoder")
    p.add_argument("--settings", required=True, metavar="INI")
    p.add_argument("--inputs", type=int, default=1000000)
    p.add_argument("--seed", type=int, default=1)
    p.set_defaults(func=fuzz)
