"""The page in every visitor's hand: a tap or click on the picture, the
controls on a narrow screen, the keys after the pace list was used, and
controls that can be read.

Chromium-only cases, and why: MiniBrowser's window gives no viewport under
447 CSS px, no pixel ratio but its screen's and no touch; Firefox's remote
agent gives a viewport of any size and touch actions, Chromium both through
its emulation.

ARCDEMO_PAGE_DIR names the folder that holds the built index.html.
"""

import contextlib
import io
import tempfile
import time
import unittest
from pathlib import Path

from PIL import Image, ImageChops
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from page_driver import ServedPageTestCase, browser, end_of, serve, state, wait_for_state

CONTROLS = ("again", "pace", "save", "show", "full")
NO_DEVICE = ("MiniBrowser's window gives no viewport under 447 px, no pixel ratio of its own"
             " and no touch")


def sweeps_drawn(driver):
    return int(driver.execute_script("return document.body.dataset.sweeps || '0'"))


def wait_for_sweeps(driver, count, timeout=30):
    WebDriverWait(driver, timeout, poll_frequency=0.02).until(
        lambda d: sweeps_drawn(d) >= count,
        f"the run did not reach sweep {count} in {timeout} s")


def rectangle(driver, element_id):
    return driver.execute_script(
        "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left, r.top, r.right, r.bottom];", element_id)


def centre(driver, element_id):
    left, top, right, bottom = rectangle(driver, element_id)
    return (left + right) / 2, (top + bottom) / 2


def active_id(driver):
    return driver.execute_script("return document.activeElement.id")


def outcome(driver):
    return driver.execute_script("return document.getElementById('outcome').textContent")


class ReachTestCase(ServedPageTestCase):
    browser_size = (1024, 768)

    def open_device(self, width, height, ratio=1, touch=False, stack=None):
        """A browser emulating a device's screen (closed with `stack`, an
        ExitStack, or with the test); skips where the engine has none."""
        context = browser(1024, 768)
        driver = stack.enter_context(context) if stack else self.enter(context)
        try:
            driver.emulate_device(width, height, ratio, touch)
        except NotImplementedError:
            self.skipTest(NO_DEVICE)
        return driver

    def assert_stopped_after_sweep_1(self, driver):
        wait_for_state(driver, "ended", timeout=30)
        self.assertEqual(end_of(driver)[:2], [0, 1])
        self.assertEqual(outcome(driver), "Stopped by a key after sweep 1.")


class PictureTapTest(ReachTestCase):
    def test_a_click_on_the_picture_ends_the_run_after_that_sweep(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running")
        self.assertIn("tap or click on the picture",
                      driver.execute_script("return document.getElementById('hint').textContent"))
        driver.click(driver.find_element(By.ID, "screen"))
        self.assert_stopped_after_sweep_1(driver)
        # At the end a click on the text screen starts nothing.
        driver.click(driver.find_element(By.ID, "text"))
        self.assertEqual(state(driver), "ended")

    def test_a_tap_ends_the_run_and_run_again_is_in_reach_on_a_phone(self):
        driver = self.open_device(390, 844, ratio=3, touch=True)
        driver.get(self.base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running")
        driver.tap(*centre(driver, "screen"))
        self.assert_stopped_after_sweep_1(driver)
        left, top, right, bottom = rectangle(driver, "again")
        self.assertTrue(0 <= left and right <= 390 and 0 <= top and bottom <= 844,
                        (left, top, right, bottom))
        driver.tap(*centre(driver, "again"))
        wait_for_state(driver, "running", timeout=10)

    def test_in_a_frame_the_click_that_gives_the_keys_is_not_a_key(self):
        folder = Path(self.enter(tempfile.TemporaryDirectory(prefix="arcdemo-frame-")))
        (folder / "host.html").write_text(
            '<!doctype html><input id="field"><iframe id="demo" width="700" height="520"'
            f' src="{self.base}/index.html?sweep_ms=300"></iframe>')
        host = self.enter(serve(folder))
        driver = self.open_browser()
        driver.get(host + "/host.html")
        driver.find_element(By.ID, "field").click()
        frame = driver.find_element(By.ID, "demo")
        driver.switch_to.frame(frame)
        wait_for_state(driver, "running")
        driver.switch_to.default_content()
        driver.click(frame)  # the frame's centre: on the picture
        driver.switch_to.frame(frame)
        given = sweeps_drawn(driver)
        # Two polls later the run still goes on: the click was no key.
        wait_for_sweeps(driver, given + 2)
        self.assertEqual(state(driver), "running")
        driver.switch_to.default_content()
        driver.click(frame)
        driver.switch_to.frame(frame)
        wait_for_state(driver, "ended", timeout=30)
        self.assertTrue(outcome(driver).startswith("Stopped by a key after sweep"))


class NarrowScreenTest(ReachTestCase):
    def assert_everything_in_reach(self, driver, width, height):
        viewport = driver.execute_script(
            "const e = document.documentElement; return [e.scrollWidth, e.clientWidth];")
        self.assertLessEqual(viewport[0], viewport[1], "the page scrolls sideways")
        screen = rectangle(driver, "text" if state(driver) == "ended" else "screen")
        for element in CONTROLS + ("name", "hint", "outcome"):
            shown = driver.execute_script(
                "const e = document.getElementById(arguments[0]);"
                "return !e.hidden && getComputedStyle(e).display !== 'none' &&"
                " e.getBoundingClientRect().width > 0;", element)
            if not shown:
                continue
            left, top, right, bottom = rectangle(driver, element)
            self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height,
                            f"{element} at {(left, top, right, bottom)} is cut")
            self.assertFalse(left < screen[2] and screen[0] < right and top < screen[3]
                             and screen[1] < bottom, f"{element} lies over the screen")
            # Nothing cut inside either: the words wrap instead.
            self.assertLessEqual(driver.execute_script(
                "const e = document.getElementById(arguments[0]);"
                "return e.scrollWidth - e.clientWidth;", element), 0, element)

    def test_every_control_is_in_reach_on_a_narrow_screen(self):
        # 800x544 is a small laptop's full screen; the others need a device.
        for width, height, ratio in ((800, 544, 1), (390, 844, 3), (320, 240, 1)):
            with self.subTest(viewport=(width, height)):
                stack = self.enter(contextlib.ExitStack())
                if width < 447:
                    driver = self.open_device(width, height, ratio, stack=stack)
                else:
                    driver = stack.enter_context(browser(width, height))
                driver.get(self.base + "/index.html?sweep_ms=60000")
                wait_for_state(driver, "running")
                self.assert_everything_in_reach(driver, width, height)
                driver.press("k")
                wait_for_state(driver, "ended", timeout=30)
                self.assert_everything_in_reach(driver, width, height)
                # Run again works from where it is.
                driver.click(driver.find_element(By.ID, "again"))
                wait_for_state(driver, "running", timeout=10)
                stack.close()


class PaceKeysTest(ReachTestCase):
    def test_after_the_pace_list_was_clicked_and_escaped_keys_end_the_run(self):
        driver = self.open_browser()
        for key in ("x", Keys.SPACE):
            with self.subTest(key=repr(key)):
                driver.get(self.base + "/index.html?sweep_ms=60000")
                wait_for_state(driver, "running")
                driver.click(driver.find_element(By.ID, "pace"))
                driver.press(Keys.ESCAPE)
                self.assertEqual(state(driver), "running")
                driver.press(key)
                self.assert_stopped_after_sweep_1(driver)

    def test_the_pace_list_changes_with_the_keyboard_and_keeps_the_focus(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html")
        wait_for_state(driver, "running")
        driver.press("k")
        wait_for_state(driver, "ended", timeout=30)
        for _ in range(8):
            driver.press(Keys.TAB)
            if active_id(driver) == "pace":
                break
        self.assertEqual(active_id(driver), "pace")
        for key, value in ((Keys.ARROW_DOWN, "0"), (Keys.ARROW_UP, "")):
            with self.subTest(key=repr(key)):
                driver.press(key)
                self.assertEqual(
                    driver.execute_script("return document.getElementById('pace').value"), value)
                self.assertEqual(active_id(driver), "pace")
                self.assertEqual("sweep_ms=0" in driver.current_url, value == "0")


def luminance(rgb):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    lighter, darker = sorted((luminance(a), luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


HIDE_WORDS = ("const s = document.createElement('style'); s.id = 'hidden-words';"
              "s.textContent = '.control { color: transparent !important;"
              " text-shadow: none !important; }';"
              "document.head.appendChild(s);")


class ReadableControlsTest(ReachTestCase):
    def shown_controls(self, driver):
        return [element for element in CONTROLS if not driver.execute_script(
            "return document.getElementById(arguments[0]).hidden", element)]

    def painted_screenshot(self, driver, unlike, ratio, timeout=10):
        """A screenshot whose controls differ from those of `unlike`: a
        style change is painted a moment after it is made, on a loaded
        machine well after (WebKit's screenshots showed the old words)."""
        boxes = [tuple(round(v * ratio) for v in rectangle(driver, element))
                 for element in self.shown_controls(driver)]
        deadline = time.monotonic() + timeout
        while True:
            shot = Image.open(io.BytesIO(driver.screenshot())).convert("RGB")
            if any(ImageChops.difference(shot.crop(box), unlike.crop(box)).getbbox()
                   for box in boxes) or time.monotonic() > deadline:
                return shot
            time.sleep(0.05)

    def word_contrast(self, driver, element_id, ratio, shot, bare):
        """The strongest contrast between a word's pixel and the control's own
        face behind it: the pixels that change when the words are hidden."""
        left, top, right, bottom = (round(v * ratio) for v in rectangle(driver, element_id))
        best, changed = 0.0, 0
        for y in range(top + 2, bottom - 2):
            for x in range(left + 2, right - 2):
                word, face = shot.getpixel((x, y)), bare.getpixel((x, y))
                if word[:3] != face[:3]:
                    changed += 1
                    best = max(best, contrast(word, face))
        self.assertGreater(changed, 10, f"no words seen on {element_id}")
        return best

    def test_every_control_can_be_read_from_a_screenshot(self):
        driver = self.open_browser(1024, 768)
        driver.get(self.base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running")
        driver.press("k")
        wait_for_state(driver, "ended", timeout=30)
        ratio = driver.execute_script("return window.devicePixelRatio")
        # At the end every control shows; a new run shows "Run again" disabled.
        for phase in ("ended", "running"):
            with self.subTest(phase=phase):
                shot = Image.open(io.BytesIO(driver.screenshot())).convert("RGB")
                driver.execute_script(HIDE_WORDS)
                bare = self.painted_screenshot(driver, shot, ratio)
                driver.execute_script("document.getElementById('hidden-words').remove()")
                self.painted_screenshot(driver, bare, ratio)
                for element in self.shown_controls(driver):
                    with self.subTest(control=element):
                        self.assertGreaterEqual(
                            self.word_contrast(driver, element, ratio, shot, bare), 4.5)
                if phase == "ended":
                    driver.press(Keys.ENTER)
                    wait_for_state(driver, "running", timeout=10)


if __name__ == "__main__":
    unittest.main()
