"""ARCDEMO_KEYS=window, which the menu entry sets: the keys come from the
window alone. Standard input is not read, be it a pipe with bytes waiting or
the terminal, which keeps its settings and the keys typed there."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

SWEEP_MS = 100
# A run that read standard input would have ended after sweep 1; this many
# sweeps later it must still be drawing.
WATCHED_SWEEPS = 5


class WindowKeysAloneTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.x = harness.XServer()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def environment(self):
        return harness.base_environment(**self.x.env(), ARCDEMO_KEYS="window",
                                        ARCDEMO_SWEEP_MS=str(SWEEP_MS))

    def window_of(self, process):
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        window = self.x.find_window()
        self.assertIsNotNone(window, "no window appeared")
        return window

    def watch_it_draw(self, process, check=lambda: None):
        until = time.monotonic() + WATCHED_SWEEPS * SWEEP_MS / 1000
        while time.monotonic() < until:
            self.assertIsNone(process.poll(), "the run ended without a key in the window")
            check()
            time.sleep(0.05)

    def end_with_a_key_in_the_window(self, process, window):
        subprocess.run(["xdotool", "key", "--window", window, "x"], capture_output=True,
                       env=harness.base_environment(**self.x.env()))
        self.assertEqual(harness.wait(process, 30), 0)

    def test_bytes_waiting_on_a_pipe_are_left_unread(self):
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, read_end)
        os.write(write_end, b"xyz")
        process = subprocess.Popen([harness.ARCDEMO], stdin=read_end, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, env=self.environment())
        self.addCleanup(process.stdout.close)
        window = self.window_of(process)
        self.watch_it_draw(process)
        self.end_with_a_key_in_the_window(process, window)
        self.assertEqual(process.stdout.read(), b"")
        os.close(write_end)
        self.assertEqual(os.read(read_end, 16), b"xyz", "the program read standard input")

    def test_the_terminal_keeps_its_settings_and_the_keys_typed_there(self):
        terminal = harness.Terminal()
        self.addCleanup(terminal.close)
        before = terminal.settings()
        process = terminal.start([harness.ARCDEMO], self.environment(), stderr=subprocess.DEVNULL)
        window = self.window_of(process)
        terminal.type(b"q")

        def terminal_untouched():
            self.assertEqual(terminal.settings(), before, "the terminal was switched to keys")

        self.watch_it_draw(process, terminal_untouched)
        self.end_with_a_key_in_the_window(process, window)
        self.assertEqual(terminal.settings(), before)
        self.assertEqual(terminal.pending_input(), b"q", "the key typed on the terminal was read")


if __name__ == "__main__":
    unittest.main()
