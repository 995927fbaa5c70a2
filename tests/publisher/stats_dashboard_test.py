#!/usr/bin/env python3
"""The dashboard in a real browser (headless Chromium through its driver): the
funnel table and bars, the failure table and the daily trend show what the API
answers, the filters change them, and the page loads nothing from anywhere
but the service. Screenshots are kept in WORK_DIR.

  stats_dashboard_test.py WORK_DIR PORT_BASE   (TORVA_SOURCE_DIR names the tree)"""

import os
import shutil
import sys
import time
import unittest

WORK, BASE = sys.argv[1], int(sys.argv[2])
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service as DriverService  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1400,1100", "--user-data-dir=" + profile):
        options.add_argument(flag)
    return webdriver.Chrome(service=DriverService(DRIVER, log_output=os.path.join(WORK, "driver.log"))
                            if "log_output" in DriverService.__init__.__code__.co_varnames
                            else DriverService(DRIVER, log_path=os.path.join(WORK, "driver.log")),
                            options=options)


class DashboardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        cls.service = h.Service(os.path.join(WORK, "service"), BASE + 70, BASE + 71).start()
        cls.sent = h.scenario()
        assert all(a == (200, True) for a in h.post_all(cls.service, [m for _, m in cls.sent]))
        cls.service.post(b"not a report")  # one refusal for the status line
        cls.driver = browser(os.path.join(WORK, "profile"))
        cls.driver.set_page_load_timeout(60)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.service.stop()

    def shown(self, state):
        WebDriverWait(self.driver, 30).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-shown") == state)

    def apply(self, state):
        self.driver.execute_script("document.body.dataset.shown = ''")
        self.driver.find_element(By.ID, "apply").click()
        self.shown(state)

    def page_funnel(self):
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#funnel-table tbody tr")
        steps = [(int(r.get_attribute("data-action")),) + tuple(
            int(c.text) for c in r.find_elements(By.TAG_NAME, "td")[1:3]) for r in rows]
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#failures tbody tr")
        failures = sorted((int(r.get_attribute("data-action")), int(r.get_attribute("data-value")),
                           int(r.find_elements(By.TAG_NAME, "td")[3].text)) for r in rows)
        return steps, failures

    def chart(self, canvas, dataset):
        return self.driver.execute_script(
            "return Chart.getChart(arguments[0]).data.datasets[arguments[1]].data", canvas, dataset)

    def check_against_api(self, **flt):
        status, api = self.service.api("/api/funnel", **flt)
        self.assertEqual(status, 200)
        self.assertEqual(self.page_funnel(), h.funnel_of(api))
        machines = [s["machines"] for s in api["steps"]]
        self.assertEqual(self.chart("funnel-chart", 0), machines)
        self.assertEqual(self.chart("funnel-chart", 1),
                         [0] + [max(0, a - b) for a, b in zip(machines, machines[1:])])
        _, daily = self.service.api("/api/daily", **flt)
        self.assertEqual(self.chart("daily-chart", 0), [d["machines"] for d in daily["days"]])
        self.assertEqual(self.chart("daily-chart", 1), [d["installed"] for d in daily["days"]])
        return api

    def test_dashboard_shows_the_api_and_filters_work(self):
        d = self.driver
        d.get("http://127.0.0.1:%d/" % self.service.admin_port)
        self.shown("all")
        self.assertEqual(d.execute_script("return typeof Chart"), "function")
        api = self.check_against_api()
        self.assertEqual(h.funnel_of(api), h.expected_funnel(self.sent))
        self.assertIn("refused length 1", d.find_element(By.ID, "status").text)
        d.save_screenshot(os.path.join(WORK, "dashboard-all.png"))

        Select(d.find_element(By.ID, "filter-cid")).select_by_value("241")
        self.apply("cid=241")
        api = self.check_against_api(cid=241)
        self.assertEqual(h.funnel_of(api), h.expected_funnel(self.sent, cid=241))
        meanings = [r.find_elements(By.TAG_NAME, "td")[2].text
                    for r in d.find_elements(By.CSS_SELECTOR, "#failures tbody tr")]
        self.assertIn("uninstall interval not yet elapsed", meanings)
        d.save_screenshot(os.path.join(WORK, "dashboard-cid241.png"))

        Select(d.find_element(By.ID, "filter-cid")).select_by_value("240")
        Select(d.find_element(By.ID, "filter-version")).select_by_value("1.0.0.1")
        self.apply("cid=240&version=1.0.0.1")
        self.check_against_api(cid=240, version="1.0.0.1")

        tomorrow = time.strftime("%Y-%m-%d", time.gmtime(time.time() + 86400))
        d.execute_script("document.getElementById('filter-from').value = arguments[0]", tomorrow)
        self.apply("cid=240&version=1.0.0.1&from=" + tomorrow)
        steps, failures = self.page_funnel()
        self.assertEqual([s[1] for s in steps], [0] * len(steps))
        self.assertEqual(failures, [])

        # Everything the page loaded came from the service itself.
        origin = "http://127.0.0.1:%d/" % self.service.admin_port
        loaded = d.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertTrue(loaded)
        self.assertEqual([u for u in loaded if not u.startswith(origin)], [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
