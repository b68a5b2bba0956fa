"""The page in a browser engine, served from a loopback port of the test's own.

A test module opens its browser with browser(); the engine is the one
ARCDEMO_BROWSER names, and CMake lists every test_*.py module of this folder
once per engine, each entry with its own ARCDEMO_BROWSER. Chromium and
WebKit are selenium WebDrivers (selenium_browsers), Firefox speaks WebDriver
BiDi (firefox_browser). Each test gets a fresh browser profile. The page's
state is read from the attributes the page keeps on <body> and its pixels
from the canvas itself.
"""

import base64
import contextlib
import functools
import hashlib
import http.server
import os
import re
import shutil
import tempfile
import threading
import unittest
from pathlib import Path

from selenium.common.exceptions import WebDriverException
from selenium.webdriver.support.ui import WebDriverWait

SOURCE_ROOT = Path(__file__).resolve().parents[3]
PAGE_DIR = Path(os.environ.get("ARCDEMO_PAGE_DIR", "build/web/app"))
# The palette's colours as the canvas shows them, and their indexes.
PALETTE = {(0, 0, 0): 0, (0, 0, 170): 1, (0, 170, 0): 2, (0, 170, 170): 3, (170, 0, 0): 4,
           (170, 0, 170): 5, (170, 85, 0): 6, (170, 170, 170): 7, (85, 85, 85): 8,
           (85, 85, 255): 9, (85, 255, 85): 10, (85, 255, 255): 11, (255, 85, 85): 12,
           (255, 85, 255): 13, (255, 255, 85): 14, (255, 255, 255): 15}


def golden_checksums():
    """The golden pictures' checksums, from the header the in-process tests use."""
    text = (SOURCE_ROOT / "tests/support/golden.h").read_text()
    found = {}
    for name in ("sweep_1_picture_checksum", "final_picture_checksum"):
        match = re.search(name + r"\s*=\s*0x([0-9a-fA-F]+)ull", text)
        if match is None:
            raise RuntimeError(f"{name} not found in tests/support/golden.h")
        found[name] = int(match.group(1), 16)
    return found


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(directory):
    """Serves `directory` on 127.0.0.1; yields the base address."""
    handler = functools.partial(QuietHandler, directory=str(directory))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()
        server.server_close()


# The engines the page is tested in; ARCDEMO_BROWSER picks one (CTest gives
# each entry its own).
ENGINES = ("chromium", "firefox", "webkit")
ENGINE = os.environ.get("ARCDEMO_BROWSER", "chromium")


class RetriedWhenWebKitsPageDies:
    """A TestCase mix-in: under WebKit, a test whose page's web process died
    ("page crash or hang", which WebKitWebDriver reports when MiniBrowser's
    web process is lost on a loaded machine) runs once more with a fresh
    browser. The reads the driver answered as the process went ("Could not
    parse script result") count with the loss, in any of the test's subtests.
    Any other error or failure stands, and so does a second loss."""

    PAGE_LOST = "page crash or hang"

    def run(self, result=None):
        if result is None:
            result = self.defaultTestResult()
        errors_before, failures_before = len(result.errors), len(result.failures)
        super().run(result)
        new_errors = [text for _, text in result.errors[errors_before:]]
        lost = (ENGINE == "webkit" and len(result.failures) == failures_before
                and any(self.PAGE_LOST in text for text in new_errors)
                and all(self.PAGE_LOST in text or UNREADABLE_RESULT in text
                        for text in new_errors))
        if lost:
            del result.errors[errors_before:]
            result.testsRun -= 1
            print(f"\n{self.id()}: WebKit lost the page ({self.PAGE_LOST}); once more",
                  flush=True)
            super().run(result)
        return result


class ServedPageTestCase(RetriedWhenWebKitsPageDies, unittest.TestCase):
    """A test of the built page in PAGE_DIR, served from a loopback port of
    the test's own at `self.base`; enter() ties a context to the test, and
    open_browser() gives a fresh browser of `browser_size` by default."""

    browser_size = (1280, 1024)

    def setUp(self):
        self.assertTrue((PAGE_DIR / "index.html").is_file(), f"no page in {PAGE_DIR}")
        self.base = self.enter(serve(PAGE_DIR))

    def enter(self, context):
        value = context.__enter__()
        self.addCleanup(context.__exit__, None, None, None)
        return value

    def open_browser(self, width=None, height=None):
        return self.enter(browser(width or self.browser_size[0], height or self.browser_size[1]))


@contextlib.contextmanager
def browser(width=1280, height=1024, engine=None):
    """A fresh browser of `engine` (ARCDEMO_BROWSER's by default) with a
    viewport of width x height. What it yields answers selenium's WebDriver
    calls the tests use (get, execute_script, find_element, switch_to,
    ActionChains) and the engine-neutral ones: press(keys), click(element),
    set_viewport(width, height), and its name."""
    engine = engine or ENGINE
    if engine == "chromium":
        from selenium_browsers import start_chromium as start
    elif engine == "webkit":
        from selenium_browsers import start_webkit as start
    elif engine == "firefox":
        from firefox_browser import FirefoxBrowser as start
    else:
        raise ValueError(f"unknown browser {engine!r}; these are known: {', '.join(ENGINES)}")
    driver = start(width, height)
    try:
        yield driver
    finally:
        driver.quit()


@contextlib.contextmanager
def page_variant(page_dir, head_script):
    """A copy of the page's folder whose index.html runs `head_script` before
    anything of its own; yields the copy's folder."""
    folder = Path(tempfile.mkdtemp(prefix="arcdemo-variant-"))
    try:
        for item in Path(page_dir).iterdir():
            if item.is_file() and item.name != "index.html":
                shutil.copy(item, folder / item.name)
        page = (Path(page_dir) / "index.html").read_text()
        head = page.index("<head>") + len("<head>")
        (folder / "index.html").write_text(
            page[:head] + "\n<script>" + head_script + "</script>" + page[head:])
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def state(driver):
    return driver.execute_script("return document.body.dataset.state || ''")


# WebKitWebDriver now and then answers a script with a result it cannot
# parse, on a busy page or one whose web process is going; inside a wait such
# a read tells nothing, and the next poll asks again (a lost page then says
# so, and RetriedWhenWebKitsPageDies takes it). Every other error ends the
# wait.
UNREADABLE_RESULT = "Could not parse script result"


def wait_until(driver, condition, timeout):
    """Until condition(driver) holds, polled every 20 ms for `timeout` s."""
    def polled(polled_driver):
        try:
            return condition(polled_driver)
        except WebDriverException as error:
            if UNREADABLE_RESULT in str(error):
                return False
            raise
    WebDriverWait(driver, timeout, poll_frequency=0.02).until(polled)


def wait_for_state(driver, wanted, timeout=60):
    wait_until(driver, lambda d: state(d) == wanted, timeout)


def sweeps_drawn(driver):
    return int(driver.execute_script("return document.body.dataset.sweeps || '0'"))


def wait_for_sweeps(driver, count, timeout=30):
    """Until the run has polled after `count` sweeps: a browser under load
    may start its paced run late, so a fixed sleep may find fewer."""
    wait_until(driver, lambda d: sweeps_drawn(d) >= count, timeout)


def end_of(driver):
    """(status, sweeps, text screen) of a run that has ended."""
    return driver.execute_script(
        "const b = document.body.dataset;"
        "return [Number(b.status), Number(b.sweeps), document.getElementById('rows').textContent];")


# FNV-1a over the palette indexes of the canvas, row by row; null when a
# pixel is not one of the palette's colours.
CANVAS_CHECKSUM = """
const canvas = document.getElementById('screen');
const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
const index = new Map([[0x000000, 0], [0xAA0000, 4], [0x555555, 8], [0x0000AA, 1], [0x00AA00, 2],
  [0x00AAAA, 3], [0xAA00AA, 5], [0xAA5500, 6], [0xAAAAAA, 7], [0x5555FF, 9], [0x55FF55, 10],
  [0x55FFFF, 11], [0xFF5555, 12], [0xFF55FF, 13], [0xFFFF55, 14], [0xFFFFFF, 15]]);
let low = 0x84222325, high = 0xCBF29CE4;
for (let i = 0; i < data.length; i += 4) {
  const colour = index.get((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
  if (colour === undefined || data[i + 3] !== 255) return null;
  low = (low ^ colour) >>> 0;
  // times 0x100000001B3 modulo 2^64, in 32-bit halves
  const product = BigInt(high) * 0x100000000n + BigInt(low);
  const next = (product * 0x100000001B3n) & 0xFFFFFFFFFFFFFFFFn;
  low = Number(next & 0xFFFFFFFFn);
  high = Number(next >> 32n);
}
return (BigInt(high) * 0x100000000n + BigInt(low)).toString(16);
"""


def canvas_checksum(driver):
    value = driver.execute_script(CANVAS_CHECKSUM)
    return None if value is None else int(value, 16)


# The canvas's bytes, red, green, blue and alpha of each pixel row by row.
CANVAS_BYTES = """
const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
let text = '';
for (let i = 0; i < data.length; i += 0x8000)
  text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
return btoa(text);
"""


def canvas_rgba_sha256(driver):
    """The SHA-256 of the canvas's RGBA bytes: the same in every engine when
    each draws the same pixels."""
    return hashlib.sha256(base64.b64decode(driver.execute_script(CANVAS_BYTES))).hexdigest()
