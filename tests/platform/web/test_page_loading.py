"""The page while its program loads: it says that it is loading; a load that
fails (the program's code refused, the page cut off on its way) or stalls
(the code's compilation never answers) says so in words with a way to try
again; the page fetches nothing, so a failing fetch changes nothing; without
JavaScript only the message that says so shows.

ARCDEMO_PAGE_DIR names the folder that holds the built index.html.
"""

import tempfile
import unittest
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from page_driver import (PAGE_DIR, RetriedWhenWebKitsPageDies, browser, serve, state,
                         wait_for_state)

# The page's own bound on the start, in seconds, and the test's margin.
START_BOUND = 10

# The first load's compilation of the program's code never answers, or the
# code is refused as WebAssembly (as a damaged copy would be); a load after
# that (the retry) goes as usual.
FIRST_LOAD = """<script>
if (!sessionStorage.getItem('tried')) {
  sessionStorage.setItem('tried', '1');
  %s
}
</script>"""
COMPILE_STALLED = FIRST_LOAD % ("WebAssembly.instantiate = function () {"
                                " return new Promise(function () {}); };")
CODE_REFUSED = FIRST_LOAD % ("WebAssembly.instantiate = function () {"
                             " return Promise.reject(new WebAssembly.CompileError('damaged')); };")
# Every fetch fails: the page has its code in itself and needs none.
FETCH_REJECTED = ("<script>window.fetch = function () {"
                  " return Promise.reject(new TypeError('network error')); };</script>")


def shown(driver, element_id):
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]);"
        "return e !== null && !e.hidden && e.getClientRects().length > 0;", element_id)


def words(driver):
    return driver.execute_script("return document.getElementById('outcome').textContent")


class LoadingTest(RetriedWhenWebKitsPageDies, unittest.TestCase):
    def setUp(self):
        self.assertTrue((PAGE_DIR / "index.html").is_file(), f"no page in {PAGE_DIR}")
        self.page = (PAGE_DIR / "index.html").read_text(encoding="utf-8")

    def enter(self, context):
        value = context.__enter__()
        self.addCleanup(context.__exit__, None, None, None)
        return value

    def serve_page(self, text, name="index.html"):
        folder = Path(self.enter(tempfile.TemporaryDirectory(prefix="arcdemo-load-")))
        (folder / name).write_text(text, encoding="utf-8")
        return self.enter(serve(folder))

    def open_browser(self):
        return self.enter(browser(1024, 768))

    def assert_failure_offers_a_retry(self, driver, words_expected, timeout):
        wait_for_state(driver, "failed", timeout=timeout)
        self.assertIn(words_expected, words(driver))
        self.assertIn("Try again", words(driver))
        self.assertTrue(shown(driver, "retry"))

    def test_the_page_says_it_is_loading_until_the_run_starts(self):
        # The program's start held back by the test.
        marker = "var Module = {"
        self.assertIn(marker, self.page)
        held = self.page.replace(marker, "var Module = { preRun: [function () {"
                                 " addRunDependency('held by the test');"
                                 " document.addEventListener('arcdemo-release', function () {"
                                 " removeRunDependency('held by the test'); }); }],", 1)
        driver = self.open_browser()
        driver.get(self.serve_page(held) + "/index.html?sweep_ms=60000")
        self.assertEqual(state(driver), "loading")
        self.assertEqual(words(driver), "Loading the program\u2026")
        self.assertTrue(driver.execute_script(
            "return document.getElementById('stage').getAttribute('aria-busy') === 'true'"))
        driver.execute_script("document.dispatchEvent(new Event('arcdemo-release'))")
        wait_for_state(driver, "running")
        self.assertEqual(words(driver), "")
        self.assertIsNone(driver.execute_script(
            "return document.getElementById('stage').getAttribute('aria-busy')"))

    def test_the_page_needs_no_fetch(self):
        base = self.serve_page(self.page.replace("<head>", "<head>" + FETCH_REJECTED, 1))
        driver = self.open_browser()
        driver.get(base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running", timeout=30)

    def test_a_failed_or_stalled_load_says_so_and_a_retry_runs(self):
        for name, variant, expected, timeout in (
                ("code refused", CODE_REFUSED, "could not start", 30),
                ("compilation stalled", COMPILE_STALLED,
                 f"has not started after {START_BOUND} seconds",
                 START_BOUND + 30)):
            with self.subTest(load=name):
                base = self.serve_page(self.page.replace("<head>", "<head>" + variant, 1))
                driver = self.open_browser()
                driver.get(base + "/index.html?sweep_ms=60000")
                self.assert_failure_offers_a_retry(driver, expected, timeout)
                self.assertTrue(shown(driver, "text"))
                driver.click(driver.find_element(By.ID, "retry"))
                wait_for_state(driver, "running", timeout=60)
                self.assertFalse(shown(driver, "retry"))

    def test_a_page_cut_off_on_its_way_says_so(self):
        # The page as far as the middle of its program's code.
        cut = self.page[:len(self.page) // 2]
        driver = self.open_browser()
        driver.get(self.serve_page(cut) + "/index.html")
        self.assert_failure_offers_a_retry(driver, "could not be loaded whole", 30)
        self.assertTrue(shown(driver, "text"))

    def test_without_javascript_only_the_message_shows(self):
        folder = Path(self.enter(tempfile.TemporaryDirectory(prefix="arcdemo-frame-")))
        (folder / "host.html").write_text(
            '<!doctype html><iframe id="page" sandbox="allow-same-origin" width="800"'
            ' height="600" src="index.html"></iframe>')
        (folder / "index.html").write_text(self.page, encoding="utf-8")
        host = self.enter(serve(folder))
        driver = self.open_browser()
        driver.get(host + "/host.html")
        read = ("const d = document.getElementById('page').contentDocument;"
                "return d && d.readyState === 'complete' ? d.body.innerText.trim() : null;")
        text = WebDriverWait(driver, 10, poll_frequency=0.05).until(
            lambda d: d.execute_script(read), "the framed page showed nothing in 10 s")
        self.assertEqual(text, "arcdemo runs in this page with JavaScript, which is switched"
                               " off here.")


if __name__ == "__main__":
    unittest.main()
