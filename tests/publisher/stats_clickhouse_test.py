#!/usr/bin/env python3
"""The statistics service on ClickHouse: one server, and two servers as two
shards behind a Distributed table, give the same funnel as SQLite for the same
reports; a server killed while reports arrive: the service keeps answering,
keeps them on disk and delivers them when the server is back; old days are
dropped as whole partitions.

  stats_clickhouse_test.py WORK_DIR PORT_BASE   (TORVA_SOURCE_DIR names the tree)"""

import os
import shutil
import sys
import time
import unittest
import urllib.request

WORK, BASE = sys.argv[1], int(sys.argv[2])
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from torvapub import reportwire  # noqa: E402
from torvapub.stats import chlocal, model  # noqa: E402
from torvapub.stats.store_clickhouse import ClickHouseStore  # noqa: E402


def sql(server, text):
    req = urllib.request.Request(server.url + "/", data=text.encode())
    with urllib.request.urlopen(req, timeout=30) as r:
        return r.read().decode().strip()


# Ports after the base: one server 50-52; the shards 53-54 (http), 63-64
# (their own protocol), 73-74 (between servers); services 56-61, 66-67, 76-77.
class ClickHouseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        cls.single = chlocal.Server(os.path.join(WORK, "single"), BASE + 50, BASE + 51, BASE + 52)
        cls.shards = chlocal.cluster(os.path.join(WORK, "cluster"), BASE + 53)
        cls.started = []
        for server in [cls.single] + cls.shards:
            server.start()
            cls.started.append(server)
        cls.single_url = "clickhouse://127.0.0.1:%d" % cls.single.http_port
        cls.cluster_url = "clickhouse://127.0.0.1:%d/?cluster=%s&shards=%s" % (
            cls.shards[0].http_port, chlocal.CLUSTER,
            ",".join("127.0.0.1:%d" % s.http_port for s in cls.shards))

    @classmethod
    def tearDownClass(cls):
        for server in cls.started:
            server.stop()

    def service(self, name, port, db, *extra):
        work = os.path.join(WORK, name)
        return h.Service(work, port, port + 1, db=db,
                         extra=["--spool", os.path.join(work, "spool")] + list(extra)).start()

    def test_1_same_answers_from_every_store(self):
        sent = h.scenario()
        services = [
            self.service("sqlite", BASE + 56, os.path.join(WORK, "sqlite.db")),
            self.service("ch-single", BASE + 58, self.single_url),
            self.service("ch-cluster", BASE + 66, self.cluster_url),
        ]
        try:
            for service in services:
                answers = h.post_all(service, [m for _, m in sent] + h.replays(sent))
                self.assertTrue(all(a == (200, True) for a in answers))
            filters = [{}, {"cid": 240}, {"cid": 241, "tid": 3}, {"version": "2.0.0.5"}]
            for flt in filters:
                with self.subTest(**flt):
                    answers = [s.api("/api/funnel", **flt) for s in services]
                    self.assertEqual([a[0] for a in answers], [200] * 3)
                    self.assertEqual(answers[1][1], answers[0][1])
                    self.assertEqual(answers[2][1], answers[0][1])
                    self.assertEqual(h.funnel_of(answers[0][1]), h.expected_funnel(sent, **flt))
            for path in ("/api/daily", "/api/channels"):
                got = [s.api(path, cid=240)[1] for s in services]
                self.assertEqual(got[1], got[0], path)
                self.assertEqual(got[2], got[0], path)
            # Both shards hold rows: the machines were spread over them.
            counts = [int(sql(s, "SELECT count() FROM reports_local WHERE company IN (240, 241)"))
                      for s in self.shards]
            self.assertTrue(all(counts), counts)
            self.assertEqual(sum(counts), len(sent) + len(h.replays(sent)))
        finally:
            for service in services:
                service.stop()

    # Runs after the comparison of whole funnels, which its reports would join.
    def test_2_server_down_reports_spooled_then_delivered(self):
        service = self.service("down", BASE + 60, self.single_url)
        try:
            first = [h.message(company=777, action=1, uuid="%032X" % (0x7700 + i)) for i in range(20)]
            later = [h.message(company=777, action=6, uuid="%032X" % (0x7700 + i)) for i in range(30)]
            self.assertTrue(all(a == (200, True) for a in h.post_all(service, first, threads=4)))
            self.single.stop(kill=True)
            try:
                start = time.time()
                answers = h.post_all(service, later, threads=4)
                self.assertTrue(all(a == (200, True) for a in answers), answers)
                self.assertLess(time.time() - start, 30)
                status = service.api("/api/status")[1]
                self.assertTrue(status["clickhouse_down"])
                self.assertGreater(status["spool_files"], 0)
                self.assertEqual(service.api("/api/funnel", cid=777)[0], 503)
            finally:
                self.single.start()
            h.wait_for("the spool to be delivered",
                       lambda: service.api("/api/status")[1]["spool_files"] == 0, 60)
            got = service.api("/api/funnel", cid=777)[1]
            steps = {s["action"]: (s["machines"], s["reports"]) for s in got["steps"]}
            self.assertEqual(steps[1], (20, 20))
            self.assertEqual(steps[6], (30, 30))
        finally:
            service.stop()

    def test_4_acknowledged_from_the_spool(self):
        # Answered once synced to the spool; the spool reaches the cluster in
        # large inserts; the funnel counts every answered report.
        service = self.service("spooled", BASE + 76, self.cluster_url, "--ack=spooled")
        try:
            msgs = [h.message(company=779, action=1, uuid="%032X" % (0x7900 + i)) for i in range(40)]
            self.assertTrue(all(a == (200, True) for a in h.post_all(service, msgs, threads=4)))
            h.wait_for("the spool to be delivered",
                       lambda: service.api("/api/status")[1]["spool_files"] == 0, 60)
            self.assertEqual(service.api("/api/funnel", cid=779)[1]["steps"][0]["reports"], 40)
        finally:
            service.stop()

    def test_3_old_days_dropped_as_partitions(self):
        day_ms = 86400 * 1000
        now = int(time.time()) * 1000
        for url in (self.single_url, self.cluster_url):
            with self.subTest(url=url):
                store = ClickHouseStore(url, os.path.join(WORK, "retention-spool"))
                try:
                    rows = []
                    for back in (45, 44, 2):
                        msg = h.message(company=778, action=1, uuid="%032X" % (0x7800 + back))
                        rows.append(model.make_row(reportwire.decode_message(msg, h.KEY, h.MASK),
                                                   msg, now - back * day_ms))
                    store.write(rows)
                    old = {model.day_of(now - b * day_ms) for b in (45, 44)}
                    self.assertTrue(old <= set(store.days()))
                    dropped = store.drop_days_before(model.day_of(now - 30 * day_ms))
                    self.assertEqual(set(dropped), old)
                    self.assertFalse(old & set(store.days()))
                    got = model.funnel(store, model.Filter({"cid": ["778"]}))
                    self.assertEqual(got["steps"][0]["machines"], 1)
                    store.drop_days_before(model.day_of(now - day_ms))
                finally:
                    store.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
