"""Load for the statistics service: many concurrent keep-alive clients post
synthetic install reports (all different messages, so none is a replay) and
the run prints reports per second and the answer times; with --admin it
checks that every report answered as accepted was stored."""

import asyncio
import json
import multiprocessing
import random
import time
import urllib.parse
import urllib.request

from torvapub import reportwire
from torvapub.errors import PublishError
from torvapub.stats import codes
from torvapub.stats.settings import report_settings

STEPS = [a for a, _, _ in codes.FUNNEL]


def make_messages(key, mask, count, seed):
    """Installs of synthetic machines, each sending the funnel's steps in order."""
    rng = random.Random(seed)
    out = []
    machine = 0
    while len(out) < count:
        machine += 1
        uuid = "%032X" % rng.getrandbits(128)
        did = "%032X" % rng.getrandbits(128)
        company = rng.choice((240, 241, 300))
        for i, action in enumerate(STEPS):
            value = 250 if action == 31 and rng.random() < 0.05 else 0
            out.append(reportwire.encode_message(
                key, mask, uuid=uuid, did=did, action=action, value=value, company=company,
                tryno=12, elapsed=i * 1000, time=int(time.time()) + len(out),
                file_name="TorvaPDF_Setup_%d_12_1.0.0.1.exe" % company))
            if len(out) == count or value:
                break
    return out


async def client(host, port, path, messages, times, failures):
    reader, writer = await asyncio.open_connection(host, port)
    head = "POST %s HTTP/1.1\r\nHost: %s\r\nContent-Type: application/octet-stream\r\n" \
           "Content-Length: %%d\r\n\r\n" % (path, host)
    for msg in messages:
        start = time.perf_counter()
        writer.write((head % len(msg)).encode() + msg)
        status_line = await reader.readline()
        length = 0
        while True:
            line = await reader.readline()
            if line in (b"\r\n", b""):
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        body = await reader.readexactly(length)
        times.append(time.perf_counter() - start)
        if b" 200 " not in status_line or not body.endswith(reportwire.ACCEPT_BODY):
            failures.append(status_line)
    writer.close()


def run_clients(url, messages, clients):
    try:
        import uvloop
        uvloop.install()
    except ImportError:
        pass
    parts = urllib.parse.urlsplit(url)
    times, failures = [], []

    async def all_clients():
        share = [messages[i::clients] for i in range(clients)]
        await asyncio.gather(*(client(parts.hostname, parts.port, parts.path, s, times, failures)
                               for s in share if s))
    start = time.perf_counter()
    asyncio.run(all_clients())
    return time.perf_counter() - start, times, len(failures)


def get_json(admin, path):
    with urllib.request.urlopen("http://%s%s" % (admin, path), timeout=120) as r:
        return json.load(r)


def stored_reports(admin, settle=False):
    """Distinct reports the store holds; with `settle`, once the spool (if
    any) has been delivered."""
    deadline = time.time() + 120
    while settle and get_json(admin, "/api/status").get("spool_files", 0) and time.time() < deadline:
        time.sleep(0.2)
    return sum(d["reports"] for d in get_json(admin, "/api/daily")["days"])


class Started:
    """The service (and its ClickHouse servers) started for one run, on ports
    from `base`: service base, admin base+1, ClickHouse base+2.."""

    def __init__(self, kind, work, base, settings, workers=1, ack="stored"):
        import os
        import shutil
        import subprocess
        from torvapub.stats import chlocal
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        self.servers = []
        if kind == "sqlite":
            db = os.path.join(work, "stats.db")
        elif kind == "clickhouse":
            self.servers = [chlocal.Server(os.path.join(work, "ch"), base + 2, base + 3, base + 4)]
            db = "clickhouse://127.0.0.1:%d" % (base + 2)
        else:
            self.servers = chlocal.cluster(os.path.join(work, "ch"), base + 5)
            db = "clickhouse://127.0.0.1:%d/?cluster=%s&shards=%s" % (
                base + 5, chlocal.CLUSTER, ",".join("127.0.0.1:%d" % s.http_port for s in self.servers))
        for server in self.servers:
            server.start()
        publish = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "publish")
        self.url = "http://127.0.0.1:%d/report" % base
        self.admin = "127.0.0.1:%d" % (base + 1)
        with open(os.path.join(work, "service.log"), "ab") as log:
            self.proc = subprocess.Popen(
                ["/usr/bin/python3", publish, "stats", "serve", "--settings", settings, "--db", db,
                 "--listen", "127.0.0.1:%d" % base, "--admin", self.admin,
                 "--spool", os.path.join(work, "spool"), "--workers", str(workers), "--ack", ack],
                stdout=log, stderr=subprocess.STDOUT)
        deadline = time.time() + 60
        while True:
            try:
                stored_reports(self.admin)
                break
            except OSError:
                if self.proc.poll() is not None or time.time() > deadline:
                    self.stop()
                    raise RuntimeError("the service did not start; see %s" % work)
                time.sleep(0.1)

    def cpu_seconds(self):
        """CPU time of the service and its worker processes so far."""
        import os
        tick = os.sysconf("SC_CLK_TCK")
        total = 0
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(entry) == self.proc.pid or int(fields[1]) == self.proc.pid:
                total += int(fields[11]) + int(fields[12])
        return total / tick

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(60)
        for server in self.servers:
            server.stop()


def main(args):
    started = None
    if args.start:
        try:
            started = Started(args.start, args.work, args.port_base, args.settings, args.workers,
                              args.ack)
        except (RuntimeError, OSError) as e:
            raise PublishError(str(e))
        args.url, args.admin = started.url, started.admin
        print("%s store, service on %s, %d worker(s)%s" % (
            args.start, args.url, args.workers,
            ", answers once spooled" if args.ack == "spooled" and args.start != "sqlite" else ""),
            flush=True)
    try:
        return run(args, started)
    finally:
        if started:
            started.stop()


def run(args, started=None):
    if not args.url:
        raise PublishError("--url or --start is needed")
    key, mask = report_settings(args.settings)
    print("making %d messages ..." % args.reports, flush=True)
    messages = make_messages(key, mask, args.reports, seed=int(time.time()))
    before = stored_reports(args.admin) if args.admin else 0
    service_cpu = started.cpu_seconds() if started else 0
    client_cpu = time.process_time()
    procs = max(1, args.processes)
    clients = max(1, args.clients // procs)
    if procs == 1:
        results = [run_clients(args.url, messages, clients)]
    else:
        with multiprocessing.Pool(procs) as pool:
            results = pool.starmap(run_clients, [(args.url, messages[i::procs], clients)
                                                 for i in range(procs)])
    wall = max(r[0] for r in results)
    client_cpu = time.process_time() - client_cpu
    if started:
        service_cpu = started.cpu_seconds() - service_cpu
    times = sorted(t for r in results for t in r[1])
    refused = sum(r[2] for r in results)
    accepted = len(times) - refused
    pick = lambda q: times[min(len(times) - 1, int(q * len(times)))] * 1000  # noqa: E731
    print("reports: %d posted, %d accepted, %d refused, %d connections" %
          (len(times), accepted, refused, clients * procs))
    print("rate: %.0f reports/s over %.2f s" % (len(times) / wall, wall))
    print("answer time: p50 %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms" %
          (pick(0.5), pick(0.9), pick(0.99), times[-1] * 1000))
    with open("/proc/loadavg") as f:
        load = f.read().split()[0]
    print("cpu per report: service %.0f us%s; machine load average %s (2 cores: other work shares them)"
          % (service_cpu / len(times) * 1e6 if started else float("nan"),
             ", client %.0f us" % (client_cpu / len(times) * 1e6) if procs == 1 else "", load))
    if args.admin:
        stored = stored_reports(args.admin, settle=True) - before
        print("in the store: %d of %d accepted%s" % (stored, accepted,
                                               "" if stored >= accepted else "  LOST REPORTS"))
        if stored < accepted:
            return 1
    return 1 if refused else 0
