"""The page in a real browser: Chromium, Firefox or WebKit, as ARCDEMO_BROWSER
says (page_driver.browser).

ARCDEMO_PAGE_DIR names the folder that holds the built index.html.
"""

import tempfile
import time
import unittest
from pathlib import Path

from selenium.webdriver.common.by import By

from page_driver import (PAGE_DIR, ServedPageTestCase, canvas_checksum, end_of,
                         golden_checksums, page_variant, serve, state, sweeps_drawn,
                         wait_for_state, wait_for_sweeps)

GOLDEN = golden_checksums()


def press(driver, keys):
    driver.press(keys)


def screens(driver):
    """Which of the page's screens show: (canvas, text screen)."""
    return tuple(driver.execute_script(
        "return [!document.getElementById('screen').hidden,"
        " !document.getElementById('text').hidden]"))


class PageTestCase(ServedPageTestCase):
    pass


class PictureTest(PageTestCase):
    def test_sweep_1_canvas_is_the_golden_picture(self):
        # A slow sweep, and a key well inside it: the run ends after sweep 1
        # and the canvas keeps that sweep's picture.
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=4000")
        wait_for_state(driver, "running")
        time.sleep(1.5)
        press(driver, "q")
        wait_for_state(driver, "ended", timeout=30)
        status, sweeps, _ = end_of(driver)
        self.assertEqual((status, sweeps), (0, 1))
        self.assertEqual(canvas_checksum(driver), GOLDEN["sweep_1_picture_checksum"])

    def test_unpaced_run_ends_on_the_golden_picture(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=0")
        wait_for_state(driver, "ended", timeout=120)
        status, sweeps, rows = end_of(driver)
        self.assertEqual((status, sweeps), (0, 120))
        self.assertEqual(rows.splitlines()[0], "Exit status 0")
        self.assertEqual(canvas_checksum(driver), GOLDEN["final_picture_checksum"])


class KeyTest(PageTestCase):
    def test_key_during_a_paced_run_ends_it_after_that_sweep(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=300")
        wait_for_state(driver, "running")
        self.assertEqual(screens(driver), (True, False))
        wait_for_sweeps(driver, 2)
        # The count shows as its poll starts, and the poll gives the browser
        # a turn before it looks: a key at once could still be that poll's.
        time.sleep(0.1)
        before = sweeps_drawn(driver)
        press(driver, "x")
        after = sweeps_drawn(driver)
        wait_for_state(driver, "ended", timeout=30)
        status, sweeps, rows = end_of(driver)
        self.assertEqual(status, 0)
        self.assertGreaterEqual(before, 2)
        # The sweep that was being drawn when the key came is finished, and
        # no further one.
        self.assertTrue(before + 1 <= sweeps <= after + 1, (before, sweeps, after))
        self.assertEqual(screens(driver), (False, True))
        self.assertEqual(rows.splitlines()[0], "Exit status 0")
        # The hidden canvas still holds the picture of the last sweep drawn.
        self.assertNotIn(canvas_checksum(driver), (None, GOLDEN["final_picture_checksum"]))

    def test_enter_after_the_end_starts_a_new_run(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=200")
        wait_for_state(driver, "running")
        press(driver, "a")
        wait_for_state(driver, "ended", timeout=30)
        first_sweeps = end_of(driver)[1]
        press(driver, "\ue007")  # Enter
        wait_for_state(driver, "running", timeout=10)
        self.assertEqual(screens(driver), (True, False))
        # A key at the poll of sweep 1 may still be that poll's.
        wait_for_sweeps(driver, 2)
        press(driver, "b")
        wait_for_state(driver, "ended", timeout=30)
        status, sweeps, rows = end_of(driver)
        self.assertEqual(status, 0)
        self.assertLess(first_sweeps, 120)
        self.assertGreaterEqual(sweeps, 2)
        # A run of its own: the text screen shows only this run's end.
        self.assertEqual(rows.splitlines()[:2], ["Exit status 0", ""])


    def test_the_browsers_own_shortcuts_are_off_only_while_the_run_is_on(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=200")
        wait_for_state(driver, "running")
        # Listening after the page's own listener: sees what it decided.
        driver.execute_script(
            "window.prevented = [];"
            "window.addEventListener('keydown', e => window.prevented.push([e.key, e.defaultPrevented]));")
        press(driver, "\ue032")  # F2
        wait_for_state(driver, "ended", timeout=30)
        press(driver, "\ue004")  # Tab
        self.assertEqual(driver.execute_script("return window.prevented"),
                         [["F2", True], ["Tab", False]])


class No87Test(PageTestCase):
    def test_the_value_after_leading_blanks_is_echoed_on_the_text_screen(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=0&NO87=%20%20ok")
        wait_for_state(driver, "ended", timeout=120)
        status, sweeps, rows = end_of(driver)
        self.assertEqual((status, sweeps), (0, 120))
        self.assertEqual(rows.splitlines()[:2], ["ok", "Exit status 0"])
        self.assertEqual(canvas_checksum(driver), GOLDEN["final_picture_checksum"])

    def test_bytes_beyond_ascii_are_echoed_byte_for_byte_in_code_page_437(self):
        driver = self.open_browser()
        # Not UTF-8: the bytes 82h E9h 01h, as the environment would hold them.
        driver.get(self.base + "/index.html?sweep_ms=0&NO87=%82%E9%01")
        wait_for_state(driver, "ended", timeout=120)
        self.assertEqual(end_of(driver)[2].splitlines()[0], "\u00e9\u0398\u263a")


class ErrorTest(PageTestCase):
    def test_a_canvas_that_cannot_draw_gives_the_error_report_without_its_prompt(self):
        broken = page_variant(PAGE_DIR, "HTMLCanvasElement.prototype.getContext = () => null;")
        with broken as folder, serve(folder) as base:
            driver = self.open_browser()
            driver.get(base + "/index.html?NO87=soft")
            wait_for_state(driver, "ended", timeout=60)
        status, sweeps, rows = end_of(driver)
        self.assertEqual((status, sweeps), (255, 0))
        self.assertEqual(rows.splitlines()[:5], [
            "soft", "", "Illegal function call in module ARCDEMO  at address 1C5A:0017",
            "Exit status 255", ""])
        self.assertNotIn("Hit any key", rows)
        self.assertEqual(screens(driver), (False, True))


FRAMING_PAGE = """<!doctype html>
<html><body style="margin:0">
<input id="field" style="display:block;width:300px">
<iframe id="demo" src="{src}" width="700" height="520"></iframe>
</body></html>
"""


class FrameTest(PageTestCase):
    def test_in_a_frame_keys_are_taken_only_after_a_click_on_it(self):
        folder = Path(self.enterContext(tempfile.TemporaryDirectory(prefix="arcdemo-frame-")))
        (folder / "host.html").write_text(
            FRAMING_PAGE.format(src=self.base + "/index.html?sweep_ms=200"))
        with serve(folder) as host_base:
            driver = self.open_browser()
            driver.get(host_base + "/host.html")
            frame = driver.find_element(By.ID, "demo")
            driver.switch_to.frame(frame)
            wait_for_state(driver, "running")
            driver.switch_to.default_content()

            field = driver.find_element(By.ID, "field")
            field.click()
            press(driver, "typed")
            self.assertEqual(field.get_attribute("value"), "typed")
            time.sleep(0.5)
            driver.switch_to.frame(frame)
            self.assertEqual(state(driver), "running")
            driver.switch_to.default_content()

            driver.click(frame)
            press(driver, "k")
            driver.switch_to.frame(frame)
            wait_for_state(driver, "ended", timeout=30)
            self.assertEqual(end_of(driver)[0], 0)
            driver.switch_to.default_content()
            self.assertEqual(field.get_attribute("value"), "typed")


class LayoutTest(PageTestCase):
    def picture_place(self, driver):
        return driver.execute_script(
            "const r = document.getElementById('screen').getBoundingClientRect();"
            "const t = document.getElementById('text').style;"
            "return [Number(document.body.dataset.scale), r.left, r.top, r.width, r.height,"
            " parseFloat(t.left), parseFloat(t.top), parseFloat(t.width), parseFloat(t.height),"
            " document.documentElement.clientWidth, document.documentElement.clientHeight];")

    def place_after_resize(self, driver, factor):
        """The layout once the page has taken in a new size: a browser under
        load may fire its resize event a while after the viewport changed."""
        deadline = time.monotonic() + 5
        place = self.picture_place(driver)
        while place[0] != factor and time.monotonic() < deadline:
            time.sleep(0.05)
            place = self.picture_place(driver)
        return place

    def test_resizing_keeps_the_picture_whole_at_the_largest_whole_factor(self):
        driver = self.open_browser()
        driver.set_viewport(1280, 1024)
        driver.get(self.base + "/index.html?sweep_ms=100")
        wait_for_state(driver, "running")
        # The bands above and below the picture (32 px each at least) count:
        # 1920x1440 alone would leave them no room at three times.
        for width, height, factor in ((1280, 1024, 2), (800, 600, 1), (1920, 1600, 3),
                                      (1920, 1440, 2)):
            with self.subTest(viewport=(width, height)):
                driver.set_viewport(width, height)
                place = self.place_after_resize(driver, factor)
                self.assertEqual(place[9:], [width, height])
                w, h = 640 * factor, 480 * factor
                expected = [factor, (width - w) // 2, (height - h) // 2, w, h]
                self.assertEqual(place[:5], expected)
                # The text screen, hidden while the run draws, is laid out alike.
                self.assertEqual(place[5:9], expected[1:])

    def test_scale_parameter_caps_the_factor(self):
        driver = self.open_browser()
        driver.set_viewport(1920, 1440)
        driver.get(self.base + "/index.html?scale=2&sweep_ms=100")
        wait_for_state(driver, "running")
        self.assertEqual(self.picture_place(driver)[:5], [2, 320, 240, 1280, 960])


if __name__ == "__main__":
    unittest.main()
