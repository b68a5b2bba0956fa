"""The last picture is shown before the window closes: a screenshot taken as
the real program closes its window (a preloaded library runs it just before
SDL_DestroyWindow) must be the renderer's picture of the sweeps drawn, after
a run at full speed (which closes before its next refresh is due) and after a
paced run ended by a key (whose last arcs come after its last refresh)."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from test_wayland import SWEEP_MS, screenshot_at_close  # noqa: E402

# (name, sweeps drawn, extra environment, whether a key typed in the
# terminal once the window is shown ends the run).
RUNS = [
    ("at full speed to its end", 120, {}, False),
    ("paced, ended by a key during sweep 1", 1, {"ARCDEMO_SWEEP_MS": str(SWEEP_MS)}, True),
]


class LastPictureTest(unittest.TestCase):

    def setUp(self):
        self.scratch = harness.scratch_directory()
        self.addCleanup(self.scratch.cleanup)

    def check_runs(self, server, command, window_in_screenshot):
        """Each run of RUNS under `server`; `command(directory)` is the shell
        command that photographs the closing window into the directory, and
        `window_in_screenshot(directory)` the window's RGB bytes from it."""
        for name, sweeps, extra, key in RUNS:
            with self.subTest(run=name), tempfile.TemporaryDirectory(
                    prefix="arcdemo-close-") as shots:
                terminal = harness.Terminal()
                self.addCleanup(terminal.close)
                env = harness.base_environment(**server.env(), ARCDEMO_SCALE="1", **extra,
                                               **screenshot_at_close(command(shots)))
                process = terminal.start([harness.ARCDEMO], env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
                self.addCleanup(lambda: process.poll() is None and process.kill())
                if key:
                    self.assertIsNotNone(server.find_window(), "no window appeared")
                    terminal.type(b"k")
                self.assertEqual(harness.wait(process, 120), 0)
                self.assertEqual(window_in_screenshot(shots),
                                 harness.golden_rgb(sweeps, self.scratch.name),
                                 f"the window did not show the picture after sweep {sweeps}"
                                 " as it closed")

    def test_under_x11(self):
        x = harness.XServer()
        self.addCleanup(x.stop)

        def command(directory):
            return f'import -window "$CLOSING_X11_WINDOW" -depth 8 rgb:{directory}/window.rgb'

        def window_in_screenshot(directory):
            with open(os.path.join(directory, "window.rgb"), "rb") as shot:
                return shot.read()

        self.check_runs(x, command, window_in_screenshot)

    def test_under_wayland(self):
        weston = harness.Weston()
        self.addCleanup(weston.stop)
        self.check_runs(weston, weston.screenshot_command,
                        lambda directory: weston.window_in_screenshot(directory)[2])


if __name__ == "__main__":
    unittest.main()
