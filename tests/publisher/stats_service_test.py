#!/usr/bin/env python3
"""The statistics service with its SQLite store, over real sockets: refused
messages answered as failures and counted per reason, the body cap, slow and
keep-alive clients, the funnel against what was sent, a SIGKILL in the middle
of a burst, retention by whole days, the command line's errors, the test
fixture on the same decoder, and a short fuzz run of the decoder.

  stats_service_test.py WORK_DIR PORT_BASE   (TORVA_SOURCE_DIR names the tree)"""

import glob
import hashlib
import http.client
import json
import os
import shutil
import socket
import sqlite3
import struct
import subprocess
import sys
import threading
import time
import unittest

WORK, BASE = sys.argv[1], int(sys.argv[2])
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from torvapub import reportwire  # noqa: E402

PORT, ADMIN = BASE + 40, BASE + 41


def resealed(change, **fields):
    """A valid message whose plaintext `change` alters before sealing again
    (right key, right checksum)."""
    plain = bytearray(reportwire.unseal(h.message(**fields), h.KEY))
    change(plain)
    return reportwire.seal(bytes(plain), h.KEY)


def stored_digests(db):
    """Every digest in the store's files (one per worker)."""
    out = set()
    for name in [db] + glob.glob(db[:-3] + ".w*.db"):
        con = sqlite3.connect(name)
        try:
            tables = [n for (n,) in con.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'r_%'")]
            out |= {d.hex() for t in tables for (d,) in con.execute("SELECT digest FROM %s" % t)}
        finally:
            con.close()
    return out


def digest(msg):
    return hashlib.blake2b(msg, digest_size=16).hexdigest()


def setUpModule():
    shutil.rmtree(WORK, ignore_errors=True)


class ServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = h.Service(os.path.join(WORK, "main"), PORT, ADMIN).start()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def refused(self):
        return self.service.api("/api/status")[1]["refused"]

    def test_refusals_answered_as_failures_and_counted_per_reason(self):
        valid = h.message(action=1)
        other_key = reportwire.encode_message(b"AnotherKey123456", h.MASK, action=1)
        broken_crc = bytearray(valid)
        broken_crc[3] ^= 0x40

        def pad(p):
            p[-1] = 17

        def block_type(p):
            struct.pack_into("<H", p, 30, 0x1234)

        def text(p):
            # The trailer "0" of the public block (its last byte before the
            # install-tool block) masked so that it reads as a lone 0xFF.
            start = struct.unpack_from("<I", p, 22)[0]
            p[start - 1] = 0xFF ^ h.MASK

        def version(p):
            p[6] = 2

        def length(p):
            struct.pack_into("<H", p, 0, len(p) - 1)

        cases = [
            ("truncated", valid[:-5], "length"),
            ("empty", b"", "length"),
            ("garbage", b"\x00" * 40, "length"),
            ("length field", resealed(length, action=1), "length"),
            ("checksum", bytes(broken_crc), "checksum"),
            ("wrong key", other_key, "key"),
            ("version", resealed(version, action=1), "version"),
            ("padding", resealed(pad, action=1), "padding"),
            ("block type", resealed(block_type, action=1), "blocks"),
            ("text", resealed(text, action=1), "text"),
        ]
        before = self.refused()
        for name, body, reason in cases:
            with self.subTest(name):
                status, accepted = self.service.post(body)
                self.assertEqual(status, 400)
                self.assertFalse(accepted)
        after = self.refused()
        want = {}
        for _, _, reason in cases:
            want[reason] = want.get(reason, 0) + 1
        for reason, n in want.items():
            self.assertEqual(after.get(reason, 0) - before.get(reason, 0), n, reason)
        # The service goes on answering.
        self.assertEqual(self.service.post(h.message(action=6, uuid="%032X" % 77)), (200, True))

    def test_body_cap(self):
        before = self.refused().get("oversized", 0)
        # A body over the cap is refused when its length is announced, without
        # waiting for a body that never comes.
        with socket.create_connection(("127.0.0.1", PORT), timeout=10) as s:
            s.sendall(b"POST /report HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n")
            answer = s.recv(65536)
            self.assertIn(b" 413 ", answer.split(b"\r\n")[0])
            self.assertFalse(h.judged(answer.split(b"\r\n\r\n", 1)[1]))
            self.assertEqual(s.recv(100), b"")  # closed
        # One byte over the largest message, sent whole.
        status, accepted = self.service.post(b"\x00" * (reportwire.MAX_MESSAGE + 1))
        self.assertEqual((status, accepted), (413, False))
        self.assertEqual(self.refused()["oversized"] - before, 2)
        # The largest message that fits is read (and refused on its contents).
        self.assertEqual(self.service.post(b"\x00" * reportwire.MAX_MESSAGE)[0], 400)

    def test_slow_client_does_not_hold_up_others(self):
        with socket.create_connection(("127.0.0.1", PORT), timeout=10) as slow:
            slow.sendall(b"POST /report HTTP/1.1\r\nContent-Length: 300\r\n\r\n" + b"\x01" * 10)
            start = time.time()
            self.assertEqual(self.service.post(h.message(action=6, uuid="%032X" % 78)), (200, True))
            self.assertLess(time.time() - start, 5)

    def test_keep_alive_pipelined_and_close(self):
        msgs = [h.message(action=1, uuid="%032X" % (900 + i)) for i in range(3)]
        request = b"".join(b"POST /report HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(m) + m
                           for m in msgs)
        with socket.create_connection(("127.0.0.1", PORT), timeout=10) as s:
            s.sendall(request)  # three requests in one write
            data = b""
            while data.count(b"result=1") < 3:
                chunk = s.recv(65536)
                self.assertTrue(chunk, "closed before the third answer")
                data += chunk
            self.assertEqual(data.count(b"HTTP/1.1 200 OK"), 3)
            self.assertIn(b"Connection: keep-alive", data)
        with socket.create_connection(("127.0.0.1", PORT), timeout=10) as s:
            m = h.message(action=1, uuid="%032X" % 903)
            s.sendall(b"POST /report HTTP/1.0\r\nContent-Length: %d\r\n\r\n" % len(m) + m)
            data = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break  # the service closed the connection after its answer
                data += chunk
            self.assertIn(b"Connection: close", data)
            self.assertTrue(h.judged(data.split(b"\r\n\r\n", 1)[1]))

    def test_admin_side(self):
        self.assertEqual(self.service.api("/api/funnel", cid="x")[0], 400)
        self.assertEqual(self.service.api("/api/funnel", version="1.0")[0], 400)
        self.assertEqual(self.service.api("/api/funnel", **{"from": "2026-13-01"})[0], 400)
        # The admin API is not on the public port, nor reports on the admin one.
        conn = http.client.HTTPConnection("127.0.0.1", PORT, timeout=10)
        conn.request("GET", "/api/funnel")
        self.assertEqual(conn.getresponse().status, 404)
        conn.close()
        conn = http.client.HTTPConnection("127.0.0.1", ADMIN, timeout=10)
        conn.request("POST", "/report", body=h.message(action=1))
        self.assertNotEqual(conn.getresponse().status, 200)
        conn.close()


class FunnelTest(unittest.TestCase):
    def test_funnel_counts_what_was_sent(self):
        for workers in (1, 2):
            with self.subTest(workers=workers):
                self.check_funnel(workers)

    def check_funnel(self, workers):
        service = h.Service(os.path.join(WORK, "funnel%d" % workers), BASE + 42, BASE + 43,
                            extra=["--workers", str(workers)]).start()
        try:
            sent = h.scenario()
            answers = h.post_all(service, [m for _, m in sent] + h.replays(sent))
            self.assertTrue(all(a == (200, True) for a in answers), answers)
            for flt in ({}, {"cid": 240}, {"cid": 241, "tid": 3}, {"version": "1.0.0.1"},
                        {"cid": 240, "tid": 3}):
                with self.subTest(**flt):
                    status, got = service.api("/api/funnel", **flt)
                    self.assertEqual(status, 200)
                    self.assertEqual(h.funnel_of(got), h.expected_funnel(sent, **flt))
            _, got = service.api("/api/funnel")
            steps = {s["action"]: s for s in got["steps"]}
            # Spot checks by hand: 18 machines started, one of them twice.
            self.assertEqual((steps[1]["machines"], steps[1]["reports"]), (18, 19))
            self.assertEqual(steps[71]["machines"], 7)
            failures = {(f["action"], f["value"]): f for f in got["failures"]}
            self.assertEqual(failures[(11, 50)]["machines"], 2)
            self.assertEqual(failures[(31, 250)]["meaning"], "the download failed; the file was deleted")
            self.assertEqual(failures[(100, 10)]["machines"], 4)
            # Dates: today holds them all, tomorrow nothing.
            today = time.strftime("%Y-%m-%d", time.gmtime())
            tomorrow = time.strftime("%Y-%m-%d", time.gmtime(time.time() + 86400))
            _, daily = service.api("/api/daily", **{"from": today, "to": today})
            self.assertEqual(daily["days"], [{"day": today, "machines": 18, "reports": len(sent),
                                              "installed": 7}])
            _, got = service.api("/api/funnel", **{"from": tomorrow})
            self.assertEqual(sum(s["machines"] for s in got["steps"]), 0)
            _, chans = service.api("/api/channels")
            self.assertEqual([(c["cid"], c["tid"], c["version"], c["machines"]) for c in chans["channels"]],
                             [(240, 12, "1.0.0.1", 12), (241, 3, "2.0.0.5", 6)])
            status = service.api("/api/status")[1]
            self.assertEqual((status["workers"], status["accepted"]),
                             (workers, len(sent) + len(h.replays(sent))))
        finally:
            service.stop()


class KillTest(unittest.TestCase):
    def test_sigkill_in_a_burst_loses_nothing_acknowledged(self):
        # Two workers: two writers, two files, one kill of the whole group.
        work = os.path.join(WORK, "kill")
        service = h.Service(work, BASE + 44, BASE + 45, extra=["--workers", "2"]).start()
        accepted, lock, stop = [], threading.Lock(), threading.Event()

        def burst(k):
            n = 0
            while not stop.is_set():
                msg = h.message(action=1, uuid="%032X" % (k << 32 | n), time=n)
                n += 1
                try:
                    status, ok = service.post(msg)
                except (OSError, http.client.HTTPException):
                    continue  # the service is gone: this one was not acknowledged
                if ok:
                    with lock:
                        accepted.append(msg)
        threads = [threading.Thread(target=burst, args=(k,)) for k in range(8)]
        for t in threads:
            t.start()
        h.wait_for("300 accepted reports", lambda: len(accepted) >= 300)
        service.kill()
        h.wait_for("the posts to fail", lambda: not h.port_answers(service.port))
        stop.set()
        for t in threads:
            t.join()
        missing = {digest(m) for m in accepted} - stored_digests(service.db)
        self.assertEqual(missing, set(), "%d of %d acknowledged reports lost" % (len(missing), len(accepted)))
        # Started again on the same file, it counts them all and goes on.
        service.start()
        try:
            _, got = service.api("/api/funnel")
            self.assertGreaterEqual(got["steps"][0]["reports"], len(accepted))
            self.assertEqual(service.post(h.message(action=6, uuid="%032X" % 5)), (200, True))
        finally:
            service.stop()


class RetentionTest(unittest.TestCase):
    def test_old_days_dropped_whole(self):
        from torvapub.stats import model
        from torvapub.stats.store_sqlite import SqliteStore
        path = os.path.join(WORK, "retention.db")
        store = SqliteStore(path)
        day_ms = 86400 * 1000
        now = int(time.time()) * 1000
        for back in (40, 31, 30, 1, 0):
            msg = h.message(action=1, uuid="%032X" % back)
            store.write([model.make_row(reportwire.decode_message(msg, h.KEY, h.MASK), msg,
                                        now - back * day_ms)])
        days = store.days()
        self.assertEqual(len(days), 5)
        cutoff = model.day_of(now - 30 * day_ms)
        self.assertEqual(store.drop_days_before(cutoff), days[:2])
        self.assertEqual(store.days(), days[2:])
        got = model.funnel(store, model.Filter({}))
        self.assertEqual(got["steps"][0]["machines"], 3)
        store.close()


class CommandLineTest(unittest.TestCase):
    def run_publish(self, *args):
        return subprocess.run(["/usr/bin/python3", h.PUBLISH, "stats"] + list(args),
                              capture_output=True, text=True, timeout=60)

    def test_errors_name_their_place(self):
        bad = os.path.join(WORK, "bad.ini")
        os.makedirs(WORK, exist_ok=True)
        with open(h.SETTINGS) as f:
            text = f.read()
        with open(bad, "w") as f:
            f.write(text.replace("report_key = ", "report_key = short"))
        cases = [
            (["--settings", bad, "--db", os.path.join(WORK, "x.db"), "--listen", "127.0.0.1:%d" % (BASE + 46),
              "--admin", "127.0.0.1:%d" % (BASE + 47)], "[keys] report_key: must be 16 printable ASCII"),
            (["--settings", h.SETTINGS, "--db", os.path.join(WORK, "x.db"), "--listen", "127.0.0.1:%d" % PORT,
              "--admin", "127.0.0.1:%d" % PORT], "must not share the report port"),
            (["--settings", h.SETTINGS, "--db", "/nonexistent/folder/x.db", "--listen", "127.0.0.1:1",
              "--admin", "127.0.0.1:2"], "no such folder"),
            (["--settings", h.SETTINGS, "--db", "clickhouse://127.0.0.1:1", "--listen", "127.0.0.1:1",
              "--admin", "127.0.0.1:2"], "--spool"),
        ]
        held = socket.socket()
        held.bind(("127.0.0.1", BASE + 49))
        held.listen()
        cases.append((["--settings", h.SETTINGS, "--db", os.path.join(WORK, "x.db"),
                       "--listen", "127.0.0.1:%d" % (BASE + 49), "--admin", "127.0.0.1:%d" % (BASE + 47)],
                      "cannot take the report address 127.0.0.1:%d" % (BASE + 49)))
        try:
            for args, text in cases:
                with self.subTest(text):
                    r = self.run_publish("serve", *args)
                    self.assertNotEqual(r.returncode, 0)
                    self.assertIn(text, r.stderr)
                    self.assertNotIn("Traceback", r.stderr)
        finally:
            held.close()

    def test_fuzz_smoke(self):
        r = self.run_publish("fuzz", "--settings", h.SETTINGS, "--inputs", "20000", "--seed", "7")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertRegex(r.stdout, r"fuzz: 20000 inputs")


class FixtureTest(unittest.TestCase):
    def test_fixture_decodes_with_the_same_module(self):
        work = os.path.join(WORK, "fixture")
        os.makedirs(work, exist_ok=True)
        deploy = os.path.join(work, "deploy.json")
        with open(deploy, "w") as f:
            json.dump({"report_key": h.KEY.decode(), "string_mask": h.MASK}, f)
        store = os.path.join(work, "records.jsonl")
        port = BASE + 48
        proc = subprocess.Popen(["/usr/bin/python3", os.path.join(h.SOURCE, "tools", "report_service",
                                                                  "report_service.py"),
                                 "--deploy", deploy, "--port", str(port), "--store", store],
                                stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        try:
            h.wait_for("the fixture", lambda: h.port_answers(port))
            svc = h.Service(work, port, port)
            self.assertEqual(svc.post(h.message(action=31, value=250, uuid="%032X" % 1)), (200, True))
            self.assertEqual(svc.post(reportwire.encode_message(b"AnotherKey123456", h.MASK))[1], False)
            with open(store, encoding="utf-8") as f:
                record = json.loads(f.read().splitlines()[-1])
            self.assertEqual((record["install"]["action"], record["install"]["value"],
                              record["public"]["uuid"]), (31, 250, "%032X" % 1))
        finally:
            proc.kill()
            proc.wait()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
