"""The installed menu entry as a desktop starts it: its Exec line with
standard input /dev/null, under an X server of the test's own; and the
icon on the window, the installed icon's pixels."""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

BUILD_DIR = os.environ.get("ARCDEMO_BUILD_DIR", "")
# A menu run lasts about a minute; this long in, it must still be drawing.
STILL_DRAWING_AFTER_S = 5.0
# The entry's pace: a key ends the run once the sweep it came in is done,
# the rest of that sweep drawn at full speed; the end itself may be slow on
# a loaded machine (tests/e2e/test_arcdemo.py's LATE_S).
SWEEP_S = 0.5
LATE_S = 0.8


def exec_argv(desktop_file):
    """The entry's Exec line as the argument list a desktop runs."""
    with open(desktop_file, encoding="utf-8") as file:
        lines = [line.rstrip("\n") for line in file]
    exec_lines = [line[len("Exec="):] for line in lines if line.startswith("Exec=")]
    if len(exec_lines) != 1:
        raise AssertionError(f"{desktop_file}: {len(exec_lines)} Exec lines")
    argv = shlex.split(exec_lines[0])
    if any(word.startswith("%") for word in argv):
        raise AssertionError(f"field codes in {exec_lines[0]}: none expected")
    return argv


def icon_cardinals(x_server, window):
    """_NET_WM_ICON of the window: width, height, then one ARGB value a pixel."""
    shown = subprocess.run(
        ["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", " = $0+\n",
         "_NET_WM_ICON"], env=harness.base_environment(**x_server.env()),
        capture_output=True, text=True, check=True).stdout
    if "=" not in shown:
        return []
    return [int(value) for value in shown.split("=", 1)[1].split(",")]


def png_as_argb(path):
    """(width, height, ARGB values) of a PNG, read with ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    argb = [rgba[at + 3] << 24 | rgba[at] << 16 | rgba[at + 1] << 8 | rgba[at + 2]
            for at in range(0, len(rgba), 4)]
    return int(size[0]), int(size[1]), argb


@unittest.skipUnless(BUILD_DIR, "ARCDEMO_BUILD_DIR names no build to install")
class MenuEntryTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="arcdemo-menu-")
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        cls.x = harness.XServer()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
        shutil.rmtree(cls.prefix)

    def start_entry(self):
        argv = exec_argv(os.path.join(self.prefix, "share", "applications", "arcdemo.desktop"))
        self.assertEqual(argv[-1], os.path.join(self.prefix, "games", "arcdemo"))
        # No ARCDEMO_ setting of the test's own: the entry's alone count.
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=harness.base_environment(**self.x.env()))
        self.addCleanup(process.stderr.close)
        self.addCleanup(process.stdout.close)
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        window = self.x.find_window()
        self.assertIsNotNone(window, "no window appeared")
        return process, window

    def assert_picture_changes(self, process, window, timeout=10):
        first = self.x.screenshot(window)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.assertIsNone(process.poll(), "the run ended while it should be drawing")
            if self.x.screenshot(window) != first:
                return
            time.sleep(0.1)
        self.fail(f"the picture did not change within {timeout} s")

    def test_the_entry_draws_at_the_period_pace_until_a_key_in_the_window(self):
        process, window = self.start_entry()
        started = time.monotonic()
        # End of standard input would have ended the run after sweep 1.
        while time.monotonic() < started + STILL_DRAWING_AFTER_S:
            self.assertIsNone(process.poll(), "the run ended within "
                              f"{time.monotonic() - started:.1f} s of its window")
            time.sleep(0.1)
        self.assert_picture_changes(process, window)
        subprocess.run(["xdotool", "key", "--window", window, "x"], capture_output=True,
                       env=harness.base_environment(**self.x.env()))
        pressed = time.monotonic()
        self.assertEqual(harness.wait(process, 30), 0)
        self.assertLess(time.monotonic() - pressed, SWEEP_S + LATE_S,
                        "the key did not end the run after its sweep")
        self.assertEqual(process.stdout.read(), b"")
        self.assertEqual(process.stderr.read(), b"")

    def test_the_window_shows_the_installed_icon(self):
        process, window = self.start_entry()
        cardinals = icon_cardinals(self.x, window)
        self.assertGreater(len(cardinals), 2, "the window has no _NET_WM_ICON")
        width, height, pixels = cardinals[0], cardinals[1], cardinals[2:]
        icon = os.path.join(self.prefix, "share", "icons", "hicolor", f"{width}x{height}", "apps",
                            "arcdemo.png")
        self.assertTrue(os.path.exists(icon), f"no installed icon of the window's {width}x{height}")
        self.assertEqual((width, height, pixels), png_as_argb(icon))
        process.kill()
        process.wait()


if __name__ == "__main__":
    unittest.main()
