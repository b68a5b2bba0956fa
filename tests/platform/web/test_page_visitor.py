"""The page as a visitor meets it: its pace, its words and controls around the
screen, its keys and its screen as the PC's. Plain WebDriver actions and
scripts only, so that every engine runs them.

ARCDEMO_PAGE_DIR names the folder that holds the built index.html.
"""

import base64
import struct
import tempfile
import time
import unittest
import zlib
from pathlib import Path

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import (PAGE_DIR, PALETTE, ServedPageTestCase, end_of, golden_checksums,
                         serve, state, sweeps_drawn, wait_for_state, wait_for_sweeps,
                         wait_until)

GOLDEN = golden_checksums()

# A device pixel ratio that the test sets, and the media queries on it that
# the test answers.
RATIO_UNDER_TEST = """<script>
window.ratioUnderTest = 1;
window.ratioQueries = [];
Object.defineProperty(window, 'devicePixelRatio', { get: () => window.ratioUnderTest });
window.matchMedia = function (media) {
  const query = { media: media, matches: true, listeners: [],
    addEventListener(type, listener) { this.listeners.push(listener); },
    removeEventListener(type, listener) {
      this.listeners = this.listeners.filter(l => l !== listener); } };
  window.ratioQueries.push(query);
  return query;
};
window.changeRatio = function (ratio) {
  window.ratioUnderTest = ratio;
  for (const query of window.ratioQueries.slice()) {
    if (query.media.includes('resolution')) for (const l of query.listeners.slice()) l({});
  }
};
</script>"""
NO_WEBASSEMBLY = "<script>delete window.WebAssembly;</script>"
NO_CANVAS = "<script>HTMLCanvasElement.prototype.getContext = () => null;</script>"

# Counts what could wake the page: timers, animation frames, messages.
COUNT_WAKE_UPS = """
window.wakeUps = 0;
for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
  const original = window[name];
  window[name] = function () { window.wakeUps++; return original.apply(window, arguments); };
}
const post = MessagePort.prototype.postMessage;
MessagePort.prototype.postMessage = function () {
  window.wakeUps++;
  return post.apply(this, arguments);
};
"""

# The page's clock at each new count of sweeps (performance.now(), in ms).
NOTE_SWEEP_TIMES = """
window.sweepTimes = {};
new MutationObserver(() => {
  const sweeps = document.body.dataset.sweeps;
  if (sweeps && !(sweeps in window.sweepTimes)) window.sweepTimes[sweeps] = performance.now();
}).observe(document.body, {attributes: true, attributeFilter: ['data-sweeps']});
"""
# Catches the page's download of its picture: the PNG's bytes, base64.
CATCH_THE_DOWNLOAD = """
window.download = null;
HTMLAnchorElement.prototype.click = function () {
  const name = this.download;
  fetch(this.href).then(r => r.arrayBuffer()).then(buffer => {
    let text = '';
    for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
    window.download = [name, btoa(text)];
  });
};
"""


def png_pixels(data):
    """(width, height, RGB tuples) of an 8-bit RGB or RGBA PNG without interlace."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    pixels = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        pixels.extend(tuple(line[x * channels:x * channels + 3]) for x in range(width))
        previous = line
    return width, height, pixels


def palette_checksum(pixels):
    """FNV-1a over the palette indexes, as the golden checksums are made."""
    value = 0xCBF29CE484222325
    for pixel in pixels:
        value = ((value ^ PALETTE[pixel]) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def text_of(driver, element_id):
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]); return e.hidden ? '' : e.textContent;",
        element_id)


def rectangle(driver, element_id):
    return driver.execute_script(
        "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left, r.top, r.right, r.bottom];", element_id)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def press(driver, keys):
    ActionChains(driver).send_keys(keys).perform()


class VisitorTestCase(ServedPageTestCase):
    def variant(self, head_script, hold=False):
        """The address of a copy of the page with `head_script` ahead of
        everything else in it; with `hold`, the program's script waits for
        the test's release_start()."""
        page = (PAGE_DIR / "index.html").read_text(encoding="utf-8")
        page = page.replace("<head>", "<head>" + head_script, 1)
        if hold:
            # The page's own script runs; the program's waits for the release.
            marker = "var Module = {"
            self.assertIn(marker, page)
            page = page.replace(marker, "var Module = { preRun: [function () {"
                                " addRunDependency('held by the test');"
                                " document.addEventListener('arcdemo-release', function () {"
                                " removeRunDependency('held by the test'); });"
                                " window.arcdemoHeld = true; }],", 1)
        folder = Path(self.enter(tempfile.TemporaryDirectory(prefix="arcdemo-variant-")))
        (folder / "index.html").write_text(page, encoding="utf-8")
        return self.enter(serve(folder))

    @staticmethod
    def release_start(driver):
        # The hold is set when the program's script has been compiled, which
        # on a loaded machine may come well after the page's own script: a
        # release before then would find no one to release.
        wait_until(driver, lambda d: d.execute_script("return window.arcdemoHeld === true"), 30)
        driver.execute_script("document.dispatchEvent(new Event('arcdemo-release'))")

    def assert_stopped_after_sweep_1(self, driver):
        wait_for_state(driver, "ended", timeout=30)
        status, sweeps, _ = end_of(driver)
        self.assertEqual((status, sweeps), (0, 1))
        self.assertEqual(text_of(driver, "outcome"), "Stopped by a key after sweep 1.")


class PaceTest(VisitorTestCase):
    def test_the_default_address_grows_at_half_a_second_a_sweep(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html")
        wait_for_state(driver, "running")
        self.assertEqual(driver.execute_script("return document.getElementById('pace').value"),
                         "")
        # Four sweeps timed by the page's own clock, from the poll after one
        # to the poll after another (a read from outside may come late):
        # never quicker than the pace, less the lag of up to 100 ms that the
        # pacer makes up when the machine kept it waiting (a poll that came
        # late is followed by sweeps that catch up), and within room that a
        # loaded machine needs.
        driver.execute_script(NOTE_SWEEP_TIMES)
        wait_until(driver, lambda d: d.execute_script(
            "return Object.keys(window.sweepTimes).length > 0"), 30)
        first = min(int(count) for count in driver.execute_script("return window.sweepTimes"))
        wait_for_sweeps(driver, first + 4)
        times = driver.execute_script("return window.sweepTimes")
        elapsed = (times[str(first + 4)] - times[str(first)]) / 1000
        self.assertGreaterEqual(elapsed, 4 * 0.5 - 0.1 - 0.002)
        self.assertLess(elapsed, 4 * 0.5 * 3)
        press(driver, "q")
        wait_for_state(driver, "ended", timeout=10)

    def test_a_key_cuts_a_minute_long_sweep_short(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running")
        time.sleep(1.0)  # the dots take a sixth of the minute
        press(driver, "k")
        typed = time.monotonic()
        self.assert_stopped_after_sweep_1(driver)
        # The rest of the minute-long sweep at full speed: seconds at most,
        # even on a loaded machine.
        self.assertLess(time.monotonic() - typed, 15.0)

    def test_a_value_that_cannot_be_used_is_shown_named_as_the_parameter(self):
        driver = self.open_browser()
        for value in ("2147483647", "60001", "soon"):
            with self.subTest(sweep_ms=value):
                driver.get(self.base + "/index.html?sweep_ms=" + value)
                wait_for_state(driver, "running")
                shown = text_of(driver, "notice")
                self.assertIn(f'sweep_ms="{value}"', shown)
                self.assertNotIn("ARCDEMO", shown)
                # The period pace instead.
                self.assertEqual(
                    driver.execute_script("return document.getElementById('pace').value"), "")

    def test_the_pace_control_sets_the_next_runs_pace(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running")
        driver.execute_script("const pace = document.getElementById('pace');"
                              "pace.value = '0'; pace.dispatchEvent(new Event('change'));")
        self.assertIn("sweep_ms=0", driver.current_url)
        press(driver, "k")
        wait_for_state(driver, "ended", timeout=30)
        driver.find_element(By.ID, "again").click()
        wait_for_state(driver, "ended", timeout=120)
        self.assertEqual(end_of(driver)[:2], [0, 120])
        self.assertEqual(text_of(driver, "outcome"), "Finished after 120 sweeps.")


class SurroundingsTest(VisitorTestCase):
    AROUND = ("name", "hint", "again", "pace", "save", "full", "outcome")

    def test_the_words_and_controls_stay_around_the_screen(self):
        driver = self.open_browser()
        for width, height in ((1280, 1024), (900, 700), (700, 500)):
            with self.subTest(window=(width, height)):
                driver.set_window_size(width, height)
                driver.get(self.base + "/index.html?sweep_ms=60000")
                wait_for_state(driver, "running")
                self.assertEqual(text_of(driver, "name"), "arcdemo")
                self.assertIn("Any key stops the run after the current sweep",
                              text_of(driver, "hint"))
                screen = rectangle(driver, "screen")
                for element in self.AROUND:
                    self.assertFalse(overlap(rectangle(driver, element), screen), element)
                press(driver, "k")
                wait_for_state(driver, "ended", timeout=30)
                text = rectangle(driver, "text")
                self.assertEqual(text, screen)
                for element in self.AROUND + ("show",):
                    self.assertFalse(overlap(rectangle(driver, element), text), element)

    def test_controls_neither_give_the_program_a_key_nor_take_one(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=100")
        wait_for_state(driver, "running")
        # A click on a control leaves the keys with the program.
        driver.execute_script(CATCH_THE_DOWNLOAD)
        driver.find_element(By.ID, "save").click()
        press(driver, "k")
        wait_for_state(driver, "ended", timeout=30)
        # The keyboard reaches the controls: Tab to "Run again", Space
        # presses it; the Space is the button's, not a key for the new run.
        for _ in range(8):
            press(driver, Keys.TAB)
            if driver.execute_script("return document.activeElement.id") == "again":
                break
        self.assertEqual(driver.execute_script("return document.activeElement.id"), "again")
        press(driver, Keys.SPACE)
        wait_for_state(driver, "running", timeout=10)
        # The Space that started the run is not a key for it: the run goes
        # past sweep 1.
        wait_for_sweeps(driver, 3)
        self.assertEqual(state(driver), "running")

    def test_the_end_in_words(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=0")
        wait_for_state(driver, "ended", timeout=120)
        self.assertEqual(text_of(driver, "outcome"), "Finished after 120 sweeps.")
        driver.get(self.variant(NO_CANVAS) + "/index.html")
        wait_for_state(driver, "ended", timeout=60)
        self.assertEqual(end_of(driver)[0], 255)
        self.assertEqual(text_of(driver, "outcome"), "Ended with an error report (status 255).")

    def test_the_last_picture_is_shown_again_and_saved_as_the_renderers_pixels(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=60000")
        wait_for_state(driver, "running")
        time.sleep(0.5)
        press(driver, "k")
        self.assert_stopped_after_sweep_1(driver)
        show = driver.find_element(By.ID, "show")
        show.click()
        self.assertEqual(driver.execute_script(
            "return [document.getElementById('screen').hidden,"
            " document.getElementById('text').hidden]"), [False, True])
        show.click()
        self.assertEqual(driver.execute_script("return document.getElementById('text').hidden"),
                         False)
        driver.execute_script(CATCH_THE_DOWNLOAD)
        driver.find_element(By.ID, "save").click()
        deadline = time.monotonic() + 10
        download = None
        while download is None and time.monotonic() < deadline:
            download = driver.execute_script("return window.download")
            time.sleep(0.05)
        self.assertIsNotNone(download, "no picture was saved")
        name, data = download
        self.assertEqual(name, "arcdemo.png")
        width, height, pixels = png_pixels(base64.b64decode(data))
        self.assertEqual((width, height), (640, 480))
        self.assertEqual(palette_checksum(pixels), GOLDEN["sweep_1_picture_checksum"])

    def test_full_screen_is_asked_of_the_browser(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=100")
        wait_for_state(driver, "running")
        driver.find_element(By.ID, "full").click()
        deadline = time.monotonic() + 5
        on = False
        while not on and time.monotonic() < deadline:
            on = driver.execute_script("return document.fullscreenElement !== null")
            time.sleep(0.05)
        if not on:
            self.skipTest("this browser gives no page the full screen here")
        # The label follows the fullscreenchange event, which WebKit sends a
        # moment after the element has the screen.
        deadline = time.monotonic() + 5
        while text_of(driver, "full") != "Leave full screen" and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(text_of(driver, "full"), "Leave full screen")
        driver.find_element(By.ID, "full").click()


class UnavailableTest(VisitorTestCase):
    def test_without_webassembly_the_page_says_so(self):
        driver = self.open_browser()
        driver.get(self.variant(NO_WEBASSEMBLY) + "/index.html")
        wait_for_state(driver, "unsupported", timeout=10)
        self.assertIn("WebAssembly", text_of(driver, "rows"))
        self.assertFalse(driver.execute_script("return document.getElementById('text').hidden"))

    def test_without_javascript_the_page_says_so(self):
        # A frame without scripts, of the host's origin so that the host can
        # read what it shows.
        folder = Path(self.enter(tempfile.TemporaryDirectory(prefix="arcdemo-frame-")))
        (folder / "host.html").write_text(
            '<!doctype html><iframe id="page" sandbox="allow-same-origin" width="800"'
            ' height="600" src="index.html"></iframe>')
        page = (PAGE_DIR / "index.html").read_text(encoding="utf-8")
        (folder / "index.html").write_text(page, encoding="utf-8")
        host = self.enter(serve(folder))
        driver = self.open_browser()
        driver.get(host + "/host.html")
        deadline = time.monotonic() + 10
        shown = ""
        while "JavaScript" not in shown and time.monotonic() < deadline:
            time.sleep(0.1)
            shown = driver.execute_script(
                "const d = document.getElementById('page').contentDocument;"
                "return d && d.body ? d.body.innerText : ''")
        self.assertIn("JavaScript", shown)


class KeyTest(VisitorTestCase):
    def test_keys_typed_while_the_page_loads_end_the_first_run_after_sweep_1(self):
        driver = self.open_browser()
        driver.get(self.variant("", hold=True) + "/index.html?sweep_ms=200")
        self.assertEqual(state(driver), "loading")
        press(driver, "q")
        self.release_start(driver)
        self.assert_stopped_after_sweep_1(driver)

    def test_keys_between_enter_and_the_start_end_that_run_after_sweep_1(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=200")
        wait_for_state(driver, "running")
        press(driver, "a")
        wait_for_state(driver, "ended", timeout=30)
        press(driver, Keys.ENTER + "z")
        self.assert_stopped_after_sweep_1(driver)

    def test_the_auto_repeats_of_the_starting_enter_are_not_keys_for_the_run(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=100")
        wait_for_state(driver, "running")
        press(driver, "a")
        wait_for_state(driver, "ended", timeout=30)
        # Enter held for half a second: the press, its repeats, the release.
        driver.execute_script(
            "const enter = repeat => window.dispatchEvent(new KeyboardEvent('keydown',"
            " {key: 'Enter', code: 'Enter', repeat: repeat, bubbles: true}));"
            "enter(false);"
            "for (let i = 1; i <= 15; i++) setTimeout(() => enter(true), 33 * i);"
            "setTimeout(() => { window.dispatchEvent(new KeyboardEvent('keyup',"
            " {key: 'Enter', code: 'Enter', bubbles: true})); window.enterReleased = true; },"
            " 520);")
        wait_for_state(driver, "running", timeout=10)
        # None of the repeats is a key for the run: once they are all in, it
        # goes on for two sweeps more.
        wait_until(driver, lambda d: d.execute_script("return window.enterReleased === true"), 30)
        wait_for_sweeps(driver, sweeps_drawn(driver) + 2)
        self.assertEqual(state(driver), "running")
        self.assertGreaterEqual(sweeps_drawn(driver), 5)
        press(driver, "x")
        wait_for_state(driver, "ended", timeout=30)


class ScreenTest(VisitorTestCase):
    def test_a_change_of_pixel_ratio_alone_is_followed(self):
        driver = self.open_browser()
        driver.get(self.variant(RATIO_UNDER_TEST) + "/index.html?sweep_ms=100")
        wait_for_state(driver, "running")
        width, height = driver.execute_script(
            "return [document.documentElement.clientWidth, document.documentElement.clientHeight]")
        # The largest whole factor in device pixels, with the bands' room.
        for ratio in (1, 2, 1.5, 1):
            with self.subTest(ratio=ratio):
                driver.execute_script("window.changeRatio(arguments[0])", ratio)
                factor = int(min(width * ratio / 640, (height - 64) * ratio / 480))
                self.assertEqual(
                    driver.execute_script("return Number(document.body.dataset.scale)"), factor)
                width_css = driver.execute_script(
                    "return document.getElementById('screen').getBoundingClientRect().width")
                self.assertAlmostEqual(width_css, 640 * factor / ratio, delta=0.1)

    def test_the_ended_page_sleeps_until_asked_for_a_new_run(self):
        driver = self.open_browser()
        driver.get(self.base + "/index.html?sweep_ms=0")
        wait_for_state(driver, "ended", timeout=120)
        driver.execute_script(COUNT_WAKE_UPS)
        reading = "return window.wakeUps"
        before = driver.execute_script(reading)
        time.sleep(1.0)
        after = driver.execute_script(reading)
        # A read may cost a wake-up of the browser's own (WebKit's driver arms
        # a timer in the page for each script): as many as the read right
        # after this one costs, and none of the page's.
        again = driver.execute_script(reading)
        self.assertEqual(after - before, again - after)
        press(driver, Keys.ENTER)
        wait_for_state(driver, "running", timeout=10)

    def test_no87_ends_at_its_first_nul_and_a_full_line_wraps_at_once(self):
        driver = self.open_browser()
        cases = {"ab%00cd": ["ab", "Exit status 0"],
                 "x" * 80: ["x" * 80, "", "Exit status 0"]}
        for value, first_rows in cases.items():
            with self.subTest(NO87=value[:8]):
                driver.get(self.base + "/index.html?sweep_ms=0&NO87=" + value)
                wait_for_state(driver, "ended", timeout=120)
                rows = end_of(driver)[2].splitlines()
                self.assertEqual(rows[:len(first_rows)], first_rows)


if __name__ == "__main__":
    unittest.main()
