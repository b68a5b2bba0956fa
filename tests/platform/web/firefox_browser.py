"""Firefox ESR, headless, driven over WebDriver BiDi straight from its own
remote agent: Debian has no geckodriver, so there is no classic WebDriver.

FirefoxBrowser answers the part of selenium's WebDriver that the page's
tests use (get, execute_script, find_element, switch_to, the W3C actions
that ActionChains sends) besides the engine-neutral calls of page_driver.
"""

import base64
import contextlib
import json
import math
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from selenium.common.exceptions import JavascriptException, NoSuchElementException
from selenium.webdriver.common.by import By
from selenium.webdriver.remote.command import Command
from selenium.webdriver.remote.webelement import WebElement

from bidi_connection import BidiConnection

# Over what the remote agent already sets for automation: no first-run pages
# and nothing fetched in the background.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "extensions.update.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "services.settings.server": "data:,",
}

# The key selenium puts on an element reference in W3C actions.
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"


def firefox_binary():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no Firefox found")


def to_local(value):
    """A Python value as a BiDi script argument."""
    if isinstance(value, FirefoxElement):
        return {"sharedId": value.id}
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        if isinstance(value, float) and not math.isfinite(value):
            return {"type": "number", "value": str(value).replace("inf", "Infinity")
                    .replace("nan", "NaN")}
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [to_local(item) for item in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[str(k), to_local(v)] for k, v in value.items()]}
    raise TypeError(f"cannot pass {type(value).__name__} to the page")


SPECIAL_NUMBERS = {"NaN": math.nan, "-0": -0.0, "Infinity": math.inf, "-Infinity": -math.inf}


def from_remote(browser, context, value):
    """A BiDi script result as the Python value selenium would give."""
    kind = value["type"]
    if kind in ("undefined", "null"):
        return None
    if kind in ("string", "boolean"):
        return value["value"]
    if kind == "number":
        number = value["value"]
        return SPECIAL_NUMBERS.get(number, number) if isinstance(number, str) else number
    if kind == "bigint":
        return int(value["value"])
    if kind in ("array", "set", "nodelist", "htmlcollection"):
        return [from_remote(browser, context, item) for item in value.get("value", [])]
    if kind in ("object", "map"):
        return {(key if isinstance(key, str) else from_remote(browser, context, key)):
                from_remote(browser, context, item) for key, item in value.get("value", [])}
    if kind == "node":
        return FirefoxElement(browser, context, value["sharedId"])
    if kind == "window":
        return {"context": value["value"]["context"]}
    return value


def bidi_actions(value):
    """W3C actions as BiDi takes them: element origins become BiDi's
    references (selenium passes elements not its own through as they are)."""
    if isinstance(value, FirefoxElement):
        return {"type": "element", "element": {"sharedId": value.id}}
    if isinstance(value, dict):
        if ELEMENT_KEY in value:
            return {"type": "element", "element": {"sharedId": value[ELEMENT_KEY]}}
        return {key: bidi_actions(item) for key, item in value.items()}
    if isinstance(value, list):
        return [bidi_actions(item) for item in value]
    return value


class FirefoxElement(WebElement):
    """An element as selenium's, for ActionChains; the calls the tests make
    on it run as scripts in its own frame."""

    def __init__(self, browser, context, shared_id):
        super().__init__(browser, shared_id)
        self._browser = browser
        self._context = context

    def _run(self, body, *args):
        return self._browser._call(self._context, body, (self,) + args)

    def click(self):
        self._browser.click(self)

    def get_attribute(self, name):
        # As selenium's: the property when it is a plain value, else the attribute.
        return self._run(
            "const [e, n] = arguments; const v = e[n];"
            "if (v === undefined || v === null || typeof v === 'object' || typeof v === 'function')"
            "  return e.getAttribute(n);"
            "return typeof v === 'boolean' ? (v ? 'true' : null) : String(v);", name)

    def get_property(self, name):
        return self._run("return arguments[0][arguments[1]];", name)

    @property
    def text(self):
        return self._run("return arguments[0].innerText;")

    def send_keys(self, keys):
        self._run("arguments[0].focus();")
        self._browser.press(keys)


class SwitchTo:
    def __init__(self, browser):
        self._browser = browser

    def frame(self, element):
        window = element._run("return arguments[0].contentWindow;")
        self._browser._context = window["context"]

    def parent_frame(self):
        browser = self._browser
        tree = browser._bidi.send("browsingContext.getTree", {"root": browser._context})
        browser._context = tree["contexts"][0]["parent"] or browser._top

    def default_content(self):
        self._browser._context = self._browser._top


class FirefoxBrowser:
    name = "firefox"

    def __init__(self, width, height, timeout=60):
        binary = firefox_binary()
        self._profile = Path(tempfile.mkdtemp(prefix="arcdemo-firefox-"))
        (self._profile / "user.js").write_text("".join(
            f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in PREFERENCES.items()))
        self._process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--profile", str(self._profile),
             "--remote-debugging-port=0", f"--window-size={width},{height}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._bidi = None
        try:
            self._bidi = BidiConnection(self._listening_address(timeout) + "/session")
            self._bidi.send("session.new", {"capabilities": {}})
            first = self._bidi.send("browsingContext.getTree", {})["contexts"][0]["context"]
            # The window Firefox starts with never gets the focus when
            # headless, so keys would not move into a frame; one opened now
            # does.
            self._top = self._bidi.send("browsingContext.create", {"type": "window"})["context"]
            self._bidi.send("browsingContext.close", {"context": first})
            self._context = self._top
            self.switch_to = SwitchTo(self)
            self.set_viewport(width, height)
        except BaseException:
            self.quit()
            raise

    def _listening_address(self, timeout):
        # The remote agent writes where it listens into the profile.
        found = self._profile / "WebDriverBiDiServer.json"
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self._process.poll() is not None:
                raise RuntimeError(f"Firefox exited with status {self._process.returncode}")
            with contextlib.suppress(FileNotFoundError, ValueError):
                server = json.loads(found.read_text())
                return f"ws://{server['ws_host']}:{server['ws_port']}"
            time.sleep(0.05)
        raise RuntimeError("Firefox's remote agent did not start")

    def _call(self, context, body, args):
        result = self._bidi.send("script.callFunction", {
            "functionDeclaration": "function() {\n" + body + "\n}",
            "arguments": [to_local(arg) for arg in args],
            "target": {"context": context}, "awaitPromise": True, "resultOwnership": "none"})
        if result["type"] == "exception":
            raise JavascriptException(result["exceptionDetails"]["text"])
        return from_remote(self, context, result["result"])

    # selenium's names, for the tests written against a selenium WebDriver.
    def get(self, url):
        self._bidi.send("browsingContext.navigate",
                        {"context": self._top, "url": url, "wait": "complete"})
        self._context = self._top

    def execute_script(self, body, *args):
        return self._call(self._context, body, args)

    def find_elements(self, by=By.ID, value=None):
        queries = {
            By.ID: "const e = document.getElementById(arguments[0]); return e ? [e] : [];",
            By.CSS_SELECTOR: "return [...document.querySelectorAll(arguments[0])];",
            By.TAG_NAME: "return [...document.getElementsByTagName(arguments[0])];",
            By.CLASS_NAME: "return [...document.getElementsByClassName(arguments[0])];"}
        if by not in queries:
            raise ValueError(f"find_elements by {by} is not supported here")
        return self.execute_script(queries[by], value)

    def find_element(self, by=By.ID, value=None):
        found = self.find_elements(by, value)
        if not found:
            raise NoSuchElementException(f"no element {by} {value!r}")
        return found[0]

    def refresh(self):
        self._bidi.send("browsingContext.reload", {"context": self._top, "wait": "complete"})
        self._context = self._top

    def set_window_size(self, width, height):
        # Headless, the window is all viewport.
        self.set_viewport(width, height)

    @property
    def current_url(self):
        return self._call(self._top, "return location.href;", ())

    @property
    def title(self):
        return self._call(self._top, "return document.title;", ())

    def execute(self, command, params=None):
        """The W3C actions that selenium's ActionChains sends."""
        if command == Command.W3C_ACTIONS:
            self._perform(bidi_actions(params["actions"]))
        elif command == Command.W3C_CLEAR_ACTIONS:
            self._bidi.send("input.releaseActions", {"context": self._top})
        else:
            raise NotImplementedError(f"{command} is not supported here")
        return {"value": None}

    def _perform(self, actions, context=None):
        self._bidi.send("input.performActions",
                        {"context": context or self._top, "actions": actions})

    # The engine-neutral calls.
    def press(self, keys):
        steps = []
        for key in keys:
            steps += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self._perform([{"type": "key", "id": "keyboard", "actions": steps}])

    def click(self, element):
        self._perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                        "actions": [
                            {"type": "pointerMove", "x": 0, "y": 0,
                             "origin": {"type": "element", "element": {"sharedId": element.id}}},
                            {"type": "pointerDown", "button": 0},
                            {"type": "pointerUp", "button": 0}]}], element._context)

    def set_viewport(self, width, height):
        self._bidi.send("browsingContext.setViewport",
                        {"context": self._top, "viewport": {"width": width, "height": height}})

    def emulate_device(self, width, height, ratio, touch=False):
        """A viewport of width x height CSS pixels at `ratio` device pixels
        each; touches come as the W3C actions' touch pointer (tap)."""
        self._bidi.send("browsingContext.setViewport", {
            "context": self._top, "viewport": {"width": width, "height": height},
            "devicePixelRatio": ratio})

    def tap(self, x, y):
        self._perform([{"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
                        "actions": [
                            {"type": "pointerMove", "x": round(x), "y": round(y)},
                            {"type": "pointerDown", "button": 0},
                            {"type": "pointerUp", "button": 0}]}])

    def screenshot(self):
        """The viewport as a PNG, in device pixels."""
        shot = self._bidi.send("browsingContext.captureScreenshot", {"context": self._top})
        return base64.b64decode(shot["data"])

    def quit(self):
        closing = False
        if self._bidi is not None:
            with contextlib.suppress(Exception):
                self._bidi.send("browser.close", {}, timeout=10)
                closing = True
            self._bidi.close()
        if not closing:
            self._process.terminate()
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        shutil.rmtree(self._profile, ignore_errors=True)
