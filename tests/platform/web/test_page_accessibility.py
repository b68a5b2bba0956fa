"""The page for a screen reader: axe-core finds no violation at load, during
a run and at its end; the end is told in a live region in the words the
page shows; the picture has a text alternative.

axe-core comes from npm (the web.setup.axe_core entry installs it under the
build tree; ARCDEMO_AXE_CORE names its axe.min.js) and is served from the
test's own port beside a copy of the page.

ARCDEMO_PAGE_DIR names the folder that holds the built index.html.
"""

import os
import shutil
import tempfile
import unittest
from pathlib import Path

from selenium.webdriver.support.ui import WebDriverWait

from page_driver import (PAGE_DIR, RetriedWhenWebKitsPageDies, browser, serve, state,
                         wait_for_state)

AXE_CORE = Path(os.environ.get("ARCDEMO_AXE_CORE", "build/web/test-packages/node_modules/"
                                                   "axe-core/axe.min.js"))

LOAD_AXE = """
const script = document.createElement('script');
script.src = '/axe.min.js';
document.head.appendChild(script);
"""
# The violations axe-core finds, as "rule: the elements" lines.
RUN_AXE = """
return axe.run(document, { resultTypes: ['violations'] }).then(results =>
  results.violations.map(v => v.id + ' (' + v.impact + '): ' +
    v.nodes.map(n => n.target.join(' ')).join(', ')));
"""


class AccessibilityTest(RetriedWhenWebKitsPageDies, unittest.TestCase):
    def setUp(self):
        self.assertTrue((PAGE_DIR / "index.html").is_file(), f"no page in {PAGE_DIR}")
        self.assertTrue(AXE_CORE.is_file(), f"no axe-core at {AXE_CORE}")
        folder = Path(tempfile.mkdtemp(prefix="arcdemo-axe-"))
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copy(PAGE_DIR / "index.html", folder / "index.html")
        shutil.copy(AXE_CORE, folder / "axe.min.js")
        server = serve(folder)
        self.base = server.__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        context = browser(1024, 768)
        self.driver = context.__enter__()
        self.addCleanup(context.__exit__, None, None, None)

    def violations(self):
        driver = self.driver
        if not driver.execute_script("return typeof axe === 'object'"):
            driver.execute_script(LOAD_AXE)
            WebDriverWait(driver, 30, poll_frequency=0.05).until(
                lambda d: d.execute_script("return typeof axe === 'object'"),
                "axe-core did not load")
        return self.driver.execute_script(RUN_AXE)

    def test_axe_core_finds_no_violation_at_load_during_a_run_and_at_the_end(self):
        driver = self.driver
        driver.get(self.base + "/index.html?sweep_ms=60000")
        self.assertEqual(self.violations(), [], "at load")
        wait_for_state(driver, "running")
        self.assertEqual(self.violations(), [], "during the run")
        driver.press("k")
        wait_for_state(driver, "ended", timeout=30)
        self.assertEqual(self.violations(), [], "at the end")

    def test_the_end_is_told_in_a_live_region_in_the_words_shown(self):
        driver = self.driver
        driver.get(self.base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running")
        # The live region is there, empty, before the end: a region that
        # appears with its words is not read out.
        live = ("const live = [...document.querySelectorAll('[role=status], [aria-live]')]"
                ".filter(e => (e.getAttribute('aria-live') || 'polite') !== 'off');"
                "return live.map(e => [e.id, e.textContent, e.offsetParent !== null]);")
        self.assertEqual(driver.execute_script(live), [["outcome", "", True]])
        driver.press("k")
        wait_for_state(driver, "ended", timeout=30)
        shown = driver.execute_script("return document.getElementById('outcome').innerText")
        self.assertEqual(shown, "Stopped by a key after sweep 1.")
        self.assertEqual(driver.execute_script(live), [["outcome", shown, True]])

    def test_the_picture_says_what_it_shows(self):
        driver = self.driver
        driver.get(self.base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running")
        role, name = driver.execute_script(
            "const c = document.getElementById('screen');"
            "return [c.getAttribute('role'), c.getAttribute('aria-label') || ''];")
        self.assertEqual(role, "img")
        for word in ("red arcs", "dots"):
            self.assertIn(word, name)
        self.assertEqual(state(driver), "running")


if __name__ == "__main__":
    unittest.main()
