"""Helpers of the statistics service tests: the service as its users start it
(publisher/publish stats serve), reports made the installer's way, posts over
real sockets, waits for events with a deadline."""

import http.client
import json
import os
import signal
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

SOURCE = os.environ["TORVA_SOURCE_DIR"]
PUBLISH = os.path.join(SOURCE, "publisher", "publish")
SETTINGS = os.path.join(SOURCE, "deploy", "local.ini")
sys.path.insert(0, os.path.join(SOURCE, "publisher"))

from torvapub import reportwire  # noqa: E402
from torvapub.stats.settings import report_settings  # noqa: E402

KEY, MASK = report_settings(SETTINGS)


def wait_for(what, check, seconds=30.0):
    deadline = time.time() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.time() > deadline:
            raise AssertionError("timed out waiting for %s" % what)
        time.sleep(0.02)


def port_answers(port):
    with socket.socket() as s:
        s.settimeout(0.2)
        return s.connect_ex(("127.0.0.1", port)) == 0


def message(**fields):
    fields.setdefault("file_name", "TorvaPDF_Setup_240_12_1.0.0.1.exe")
    return reportwire.encode_message(KEY, MASK, **fields)


class Service:
    """One `stats serve` process on the given ports."""

    def __init__(self, workdir, port, admin_port, db=None, extra=()):
        self.workdir = workdir
        self.port = port
        self.admin_port = admin_port
        self.db = db or os.path.join(workdir, "stats.db")
        self.extra = list(extra)
        self.proc = None
        self.log = os.path.join(workdir, "service.log")

    def start(self):
        os.makedirs(self.workdir, exist_ok=True)
        wait_for("port %d to be free" % self.port, lambda: not port_answers(self.port))
        with open(self.log, "ab") as log:
            self.proc = subprocess.Popen(
                ["/usr/bin/python3", PUBLISH, "stats", "serve", "--settings", SETTINGS, "--db", self.db,
                 "--listen", "127.0.0.1:%d" % self.port, "--admin", "127.0.0.1:%d" % self.admin_port]
                + self.extra, stdout=log, stderr=subprocess.STDOUT,
                stdin=subprocess.DEVNULL, start_new_session=True)
        wait_for("the service to listen", lambda: self.proc.poll() is not None or
                 (port_answers(self.port) and port_answers(self.admin_port)))
        if self.proc.poll() is not None:
            raise AssertionError("the service ended at start: %s" % open(self.log).read()[-2000:])
        return self

    def kill(self):
        os.killpg(self.proc.pid, signal.SIGKILL)
        self.proc.wait()

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.kill()

    def post(self, body, conn=None):
        """(HTTP status, accepted as the installer judges the answer)."""
        own = conn is None
        conn = conn or http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            conn.request("POST", "/report", body=body,
                         headers={"Content-Type": "application/octet-stream"})
            resp = conn.getresponse()
            return resp.status, judged(resp.read())
        finally:
            if own:
                conn.close()

    def api(self, path, **params):
        query = "&".join("%s=%s" % kv for kv in params.items() if kv[1] is not None)
        url = "http://127.0.0.1:%d%s?%s" % (self.admin_port, path, query)
        try:
            with urllib.request.urlopen(url, timeout=60) as r:
                return r.status, json.load(r)
        except urllib.error.HTTPError as e:
            return e.code, json.load(e)


def judged(answer):
    """What the installer makes of an answer: accepted only with a well-formed
    header and [common] result=1."""
    if len(answer) < 8 or int.from_bytes(answer[:2], "little") != len(answer) or answer[2] != 3:
        return False
    import zlib
    if int.from_bytes(answer[3:7], "little") != zlib.crc32(answer[7:]) & 0xFFFFFFFF:
        return False
    return b"[common]" in answer and b"result=1" in answer.replace(b" ", b"")


# Funnel steps that count only a result of 0.
RESULT_STEPS = {11, 21, 31, 41, 51}
FUNNEL = [1, 6, 11, 21, 31, 7, 41, 51, 71]


def scenario():
    """Installs of a test day: (fields, message) for every report, in sending
    order. Two channels; machines drop off at every step with known results;
    an elevated relaunch sends its start again (two reports); replayed POSTs
    are the same bytes again."""
    sent = []
    clock = [1700000000]

    def report(uuid, cid, tid, version, action, value=0):
        clock[0] += 1
        fields = dict(uuid=uuid, company=cid, tryno=tid, version=version, action=action,
                      value=value, did="D" + uuid[1:], time=clock[0],
                      file_name="TorvaPDF_Setup_%d_%d_%s.exe" % (cid, tid, ".".join(map(str, version))))
        sent.append((fields, message(**fields)))

    # Channel 240/12, version 1.0.0.1: twelve machines.
    for n in range(12):
        uuid = "%032X" % (0xA000 + n)
        ch = (240, 12, (1, 0, 0, 1))
        report(uuid, *ch, 1)
        report(uuid, *ch, 6)
        report(uuid, *ch, 11, 0)
        if n < 2:
            report(uuid, *ch, 21, 200)          # rules do not hold
            report(uuid, *ch, 100, 10)
            continue
        report(uuid, *ch, 21, 0)
        if n == 2:
            report(uuid, *ch, 31, 250)          # download failed
            report(uuid, *ch, 100, 10)
            continue
        report(uuid, *ch, 31, 0)
        report(uuid, *ch, 7)
        if n == 3:
            report(uuid, *ch, 5)                # restarted elevated: a second start
            report(uuid, *ch, 1)
        if n == 4:
            report(uuid, *ch, 41, 251)          # verification failed
            continue
        report(uuid, *ch, 41, 0)
        if n == 5:
            report(uuid, *ch, 51, 313)          # the packet did not start
            report(uuid, *ch, 72)
            report(uuid, *ch, 100, 10)
            continue
        report(uuid, *ch, 51, 0)
        report(uuid, *ch, 71)
        report(uuid, *ch, 100, 0)
    # Channel 241/3, version 2.0.0.5: five machines, two without a configuration.
    for n in range(5):
        uuid = "%032X" % (0xB000 + n)
        ch = (241, 3, (2, 0, 0, 5))
        report(uuid, *ch, 1)
        report(uuid, *ch, 6)
        if n < 2:
            report(uuid, *ch, 11, 50)
            continue
        report(uuid, *ch, 11, 0)
        report(uuid, *ch, 21, 352)
    # A machine without a uuid (sent as zero bytes): counted by its did.
    report("", 241, 3, (2, 0, 0, 5), 1)
    return sent


def replays(sent):
    """Every seventh message once more, the same bytes (a proxy's replay)."""
    return [m for i, (_, m) in enumerate(sent) if i % 7 == 0]


def expected_funnel(sent, cid=None, tid=None, version=None):
    """The funnel computed straight from what was sent."""
    rows = [f for f, _ in sent if (cid is None or f["company"] == cid) and
            (tid is None or f["tryno"] == tid) and
            (version is None or ".".join(map(str, f["version"])) == version)]
    machine = lambda f: f["uuid"] or "did:" + f["did"]  # noqa: E731
    steps = []
    for action in FUNNEL:
        hits = [f for f in rows if f["action"] == action and
                (f["value"] == 0 or action not in RESULT_STEPS)]
        steps.append((action, len({machine(f) for f in hits}), len(hits)))
    failures = {}
    for f in rows:
        if f["value"]:
            failures.setdefault((f["action"], f["value"]), set()).add(machine(f))
    return steps, sorted((a, v, len(m)) for (a, v), m in failures.items())


def funnel_of(answer):
    return ([(s["action"], s["machines"], s["reports"]) for s in answer["steps"]],
            sorted((f["action"], f["value"], f["machines"]) for f in answer["failures"]))


def post_all(service, messages, threads=8):
    """Posts concurrently, each thread on its own keep-alive connection;
    returns the (status, accepted) answers in message order."""
    import concurrent.futures
    out = [None] * len(messages)

    def run(k):
        conn = http.client.HTTPConnection("127.0.0.1", service.port, timeout=30)
        for i in range(k, len(messages), threads):
            out[i] = service.post(messages[i], conn)
        conn.close()
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        list(pool.map(run, range(threads)))
    return out
