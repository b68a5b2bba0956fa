"""arcdemo under Wayland: the real binary in a window of a weston of the
test's own (its X11 back end inside an Xvfb of its own, with a seat), on an
output of scale 1 and of scale 2; a compositor without a seat (weston's
headless back end); and both displays named at once."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

SCREENSHOT_AT_CLOSE_SHIM = os.environ.get("SCREENSHOT_AT_CLOSE_SHIM",
                                          "screenshot_at_close_shim.so")
REPORT = b"\r\nIllegal function call in module ARCDEMO  at address 1C5A:0017\r\n"
# How much later than its sweep a run ended by a key may end: the rest of the
# sweep drawn unpaced, the screenshot at the close and the end of the
# program, slow on a busy machine. It stays below a sweep, so one sweep too
# many still shows.
LATE_S = 1.5
SWEEP_MS = 2000
# The preloaded library needs the sanitizer's order check off.
SHIM_ASAN_OPTIONS = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"


def screenshot_at_close(command, **extra):
    """The environment of a run whose window is photographed as it closes."""
    return dict(LD_PRELOAD=SCREENSHOT_AT_CLOSE_SHIM, SCREENSHOT_AT_CLOSE=command,
                ASAN_OPTIONS=SHIM_ASAN_OPTIONS, **extra)


class WestonTest(unittest.TestCase):
    """Fixture: a weston of the class's own (SCALE device pixels a unit) and
    the renderer's pictures to compare with."""

    SCALE = 1

    @classmethod
    def setUpClass(cls):
        cls.weston = harness.Weston(scale=cls.SCALE)
        cls.scratch = harness.scratch_directory()

    @classmethod
    def tearDownClass(cls):
        cls.weston.stop()
        cls.scratch.cleanup()

    def golden(self, sweeps, scale):
        return harness.golden_rgb(sweeps, self.scratch.name, scale)

    def start_held(self, **extra):
        """arcdemo with standard input a pipe the test holds open: it draws
        sweep 1, then waits in its poll. (process, the window's rect)."""
        env = harness.base_environment(**self.weston.env(), **extra)
        process = subprocess.Popen([harness.ARCDEMO], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        self.addCleanup(process.stdout.close)
        self.addCleanup(process.stderr.close)
        rect = self.weston.find_window()
        self.assertIsNotNone(rect, f"no window appeared: {self.weston.log()}")
        return process, rect

    def stable_screenshot(self, rect):
        """The window's content once two screenshots in a row agree."""
        previous = None
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            shot = self.weston.screenshot(rect)
            if shot == previous:
                return shot
            previous = shot
        self.fail("the window did not settle")

    def assert_sweep_one_shown(self, window_scale, device_scale):
        process, rect = self.start_held(ARCDEMO_SCALE=window_scale)
        width, height, rgb = self.stable_screenshot(rect)
        self.assertEqual((width, height), (640 * device_scale, 480 * device_scale))
        self.assertEqual(rgb, self.golden(1, device_scale),
                         "the window differs from arcdemo-render --sweeps 1 --scale "
                         f"{device_scale}")
        process.stdin.close()
        self.assertEqual(harness.wait(process, 30), 0, "end of input ends in order")
        self.assertEqual(process.stderr.read(), b"")


class WaylandWindowTest(WestonTest):
    """An output of scale 1."""

    def test_sweep_one_is_pixel_exact_at_scales_one_and_two(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                self.assert_sweep_one_shown(window_scale=str(scale), device_scale=scale)

    def test_a_key_in_the_window_ends_a_paced_run_after_its_sweep(self):
        # Standard input the terminal, so the poll asks the window's keys.
        terminal = harness.Terminal()
        self.addCleanup(terminal.close)
        with tempfile.TemporaryDirectory(prefix="arcdemo-close-") as shots:
            env = harness.base_environment(**self.weston.env(), ARCDEMO_SCALE="1",
                                           ARCDEMO_SWEEP_MS=str(SWEEP_MS),
                                           **screenshot_at_close(
                                               self.weston.screenshot_command(shots)))
            process = terminal.start([harness.ARCDEMO], env)
            self.addCleanup(lambda: process.poll() is None and process.kill())
            self.assertIsNotNone(self.weston.find_window(), "no window appeared")
            # The window has the keyboard from the moment it is shown.
            self.weston.key("x")
            typed = time.monotonic()
            self.assertEqual(harness.wait(process, 30), 0)
            self.assertLess(time.monotonic() - typed, SWEEP_MS / 1000 + LATE_S,
                            "the key did not end the run")
            # Sweep 1 whole, and nothing of sweep 2.
            self.assertEqual(self.weston.window_in_screenshot(shots)[2], self.golden(1, 1))

    def test_a_whole_run_ends_in_order_the_window_gone_and_nothing_written(self):
        terminal = harness.Terminal()
        self.addCleanup(terminal.close)
        before = terminal.settings()
        process = terminal.start([harness.ARCDEMO], harness.base_environment(**self.weston.env()),
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        output, errors = process.communicate(timeout=120)
        self.assertEqual(process.returncode, 0)
        self.assertEqual(output, b"")
        # libdecor without its plugin would complain here, and draw no frame.
        self.assertEqual(errors, b"")
        self.assertFalse(self.weston.window_exists(), "the window stayed after the end")
        self.assertEqual(terminal.settings(), before)


class WaylandScaleTwoOutputTest(WestonTest):
    """An output of scale 2, 1600x1200 device pixels: the window chooses one
    unit a pixel, 1280x960 device pixels."""

    SCALE = 2

    def test_sweep_one_is_pixel_exact_in_whole_device_pixels(self):
        self.assert_sweep_one_shown(window_scale=None, device_scale=2)

    def test_with_both_displays_named_it_takes_wayland(self):
        # XWayland would show an X11 window enlarged and smoothed here.
        process, rect = self.start_held(**self.weston.x.env())
        self.assertFalse(self.weston.x.window_exists(), "the window went to X11")
        self.assertEqual(self.stable_screenshot(rect)[2], self.golden(1, 2))
        process.stdin.close()
        self.assertEqual(harness.wait(process, 30), 0)


class BothDisplaysAtScaleOneTest(WestonTest):
    """An output of scale 1 and an X display as well: X11 serves, as exact
    there and cheaper to start."""

    def test_it_takes_x11(self):
        x = self.weston.x
        env = harness.base_environment(**self.weston.env(), **x.env())
        process = subprocess.Popen([harness.ARCDEMO], stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        self.addCleanup(process.stderr.close)
        self.assertIsNotNone(x.find_window(), "no X11 window appeared")
        self.assertFalse(self.weston.window_exists(), "a Wayland window appeared as well")
        process.stdin.close()
        self.assertEqual(harness.wait(process, 30), 0)
        self.assertEqual(process.stderr.read(), b"")


class NoSeatTest(unittest.TestCase):
    """A compositor without a seat (weston's headless back end), on which
    SDL's Wayland driver would crash."""

    @classmethod
    def setUpClass(cls):
        cls.weston = harness.Weston(headless=True)

    @classmethod
    def tearDownClass(cls):
        cls.weston.stop()

    def test_alone_it_is_error_5_with_its_report(self):
        for driver in (None, "wayland"):
            with self.subTest(SDL_VIDEODRIVER=driver):
                env = harness.base_environment(**self.weston.env(), SDL_VIDEODRIVER=driver)
                result = subprocess.run([harness.ARCDEMO], stdin=subprocess.DEVNULL,
                                        capture_output=True, env=env, timeout=30)
                self.assertEqual(result.returncode, 255, "a negative status is a signal")
                self.assertEqual(result.stdout, REPORT)
                self.assertEqual(result.stderr, b"")

    def test_with_an_x11_display_known_it_runs_there(self):
        x = harness.XServer()
        self.addCleanup(x.stop)
        env = harness.base_environment(**self.weston.env(), **x.env())
        process = subprocess.Popen([harness.ARCDEMO], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        self.addCleanup(process.stdout.close)
        self.assertIsNotNone(x.find_window(), "no window appeared under X11")
        process.stdin.close()
        self.assertEqual(harness.wait(process, 30), 0)
        self.assertEqual(process.stdout.read(), b"")


if __name__ == "__main__":
    unittest.main()
