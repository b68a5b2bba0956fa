"""Chromium (headless, through chromium-driver) and WebKitGTK's MiniBrowser
(through WebKitWebDriver, on an Xvfb of its own: it has no headless mode),
both driven by selenium.

SeleniumBrowser adds the engine-neutral calls of page_driver to the selenium
WebDriver and hands everything else to it, so tests written against a
selenium WebDriver keep working.
"""

import base64
import os
import shutil
import sys
import tempfile
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.remote.webdriver import WebDriver as RemoteWebDriver
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions
from selenium.webdriver.webkitgtk.service import Service as WebKitService

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "e2e"))
from harness import XServer  # noqa: E402


class SeleniumBrowser:
    def __init__(self, name, driver, cleanup):
        self.name = name
        self.driver = driver
        self._cleanup = cleanup

    def __getattr__(self, attribute):
        if attribute == "driver":  # not set yet: no driver to ask
            raise AttributeError(attribute)
        return getattr(self.driver, attribute)

    def press(self, keys):
        ActionChains(self.driver).send_keys(keys).perform()

    def click(self, element):
        ActionChains(self.driver).move_to_element(element).click().perform()

    def set_viewport(self, width, height, timeout_s=20):
        # Through the window's size: the browser's own bars around the page
        # (MiniBrowser's toolbar) are measured and added. A window resize is
        # asynchronous (under an X server with no window manager it takes
        # effect when the toolkit has handled the configure event), so each
        # request is followed by a wait for the viewport to take a new size
        # and keep it, before it is measured again.
        wanted = [width, height]
        deadline = time.monotonic() + timeout_s
        inner = self._viewport()
        while inner != wanted:
            if time.monotonic() > deadline:
                raise RuntimeError(f"{self.name} gave a viewport of {inner}, not {wanted}, "
                                   f"within {timeout_s} s of asking for it")
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + width - inner[0],
                                        outer["height"] + height - inner[1])
            inner = self._settled_viewport(inner, deadline)

    def _settled_viewport(self, before, deadline):
        """The viewport once it differs from `before` and two reads 50 ms
        apart agree; what it is at the deadline otherwise."""
        previous = None
        while True:
            inner = self._viewport()
            if inner != before and inner == previous:
                return inner
            if time.monotonic() > deadline:
                return inner
            previous = inner
            time.sleep(0.05)

    def emulate_device(self, width, height, ratio, touch=False):
        """A device's screen: a viewport of width x height CSS pixels at
        `ratio` device pixels each, taking touches with `touch`. Chromium's
        emulation only: MiniBrowser's window has no viewport under 447 px, no
        pixel ratio but its screen's and no touch."""
        if self.name != "chromium":
            raise NotImplementedError(f"{self.name} emulates no device")
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": touch, "maxTouchPoints": 5})

    def tap(self, x, y):
        """A finger's tap at (x, y), CSS pixels of the viewport."""
        if self.name != "chromium":
            raise NotImplementedError(f"{self.name} has no touch")
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchEnd", "touchPoints": []})

    def screenshot(self):
        """The viewport as a PNG, in device pixels."""
        if self.name == "chromium":
            shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
            return base64.b64decode(shot["data"])
        return self.driver.get_screenshot_as_png()

    def _viewport(self):
        return self.driver.execute_script(
            "const page = document.documentElement;"
            "return [page.clientWidth, page.clientHeight];")

    def quit(self):
        try:
            self.driver.quit()
        finally:
            self._cleanup()


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no Chromium found")


def start_chromium(width, height):
    profile = tempfile.mkdtemp(prefix="arcdemo-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium_binary()
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-dev-shm-usage", f"--user-data-dir={profile}",
             f"--window-size={width},{height}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    for flag in flags:
        options.add_argument(flag)
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    try:
        driver = webdriver.Chrome(service=ChromeService(driver_path), options=options)
    except BaseException:
        shutil.rmtree(profile, ignore_errors=True)
        raise
    browser = SeleniumBrowser("chromium", driver,
                              lambda: shutil.rmtree(profile, ignore_errors=True))
    browser.set_viewport(width, height)
    return browser


MINIBROWSER_PLACES = ("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                      "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                      "/usr/lib/i386-linux-gnu/webkit2gtk-4.1/MiniBrowser")


def minibrowser_binary():
    for path in MINIBROWSER_PLACES:
        if os.access(path, os.X_OK):
            return path
    raise RuntimeError("no MiniBrowser found (Debian's libwebkit2gtk-4.1-0 has it)")


class MiniBrowserOptions(WebKitOptions):
    # Without selenium's old "platform" and "version", which WebDriver
    # implementations of today do not know.
    @property
    def default_capabilities(self):
        return {"browserName": "MiniBrowser"}


def start_webkit(width, height):
    # Room for the largest viewport a test asks for, and the toolbar above it.
    display = XServer(2560, 2048)
    try:
        environment = dict(os.environ, DISPLAY=display.display)
        environment.pop("WAYLAND_DISPLAY", None)
        service = WebKitService(shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver",
                                env=environment, log_path=os.devnull)
        options = MiniBrowserOptions()
        options.binary_location = minibrowser_binary()
        options.add_argument("--automation")
        service.start()
        try:
            driver = RemoteWebDriver(command_executor=service.service_url, options=options)
        except BaseException:
            service.stop()
            raise
    except BaseException:
        display.stop()
        raise

    def cleanup():
        service.stop()
        display.stop()

    browser = SeleniumBrowser("webkit", driver, cleanup)
    browser.set_viewport(width, height)
    return browser
