"""arcdemo as its users run it: the real binary in a window of its own X
server, on a pseudo-terminal, with redirected input and output."""

import os
import re
import resource
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

CLOSE_WINDOW = os.environ.get("CLOSE_WINDOW", "close_window")
DISPLAY_FAULT_SHIM = os.environ.get("DISPLAY_FAULT_SHIM", "display_fault_shim.so")
REPORT = re.compile(rb"\r\nIllegal function call in module ARCDEMO  at address "
                    rb"[0-9A-F]{4}:[0-9A-F]{4}\r\n")
PROMPT = b"\r\nHit any key to return to system"
F1 = b"\x1bOP"
CTRL_C = b"\x03"
# How much later than its sweeps a paced run may end: the screen's set-up and
# the end of the program, slow on a busy machine (up to 0.5 s seen on two
# loaded cores, more beside other test runs). It stays below a sweep of the
# tests' paced runs (PACED_SWEEP_S), so one sweep too many still shows.
LATE_S = 1.2
# The paced runs' sweep: long enough that a key meant for the middle of a
# sweep lands there even when the screen's set-up is slow.
PACED_SWEEP_S = 1.5
# The signals besides SIGTERM, SIGHUP and SIGQUIT whose default action ends
# the process without a fault.
OTHER_TERMINATION_SIGNALS = [
    signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU, signal.SIGXFSZ,
    signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT,
    signal.SIGRTMIN, signal.SIGRTMAX]
FATAL_FAULTS = [signal.SIGSEGV, signal.SIGBUS, signal.SIGABRT, signal.SIGFPE, signal.SIGILL,
                signal.SIGTRAP, signal.SIGSYS]
# A sanitizer build answers the faults with its own report; without its
# handlers the program's own are seen as in any other build. The preloaded
# library needs the order check off.
PLAIN_FAULTS = ":".join(["handle_segv=0", "handle_sigbus=0", "handle_sigfpe=0", "handle_abort=0",
                         "handle_sigill=0", "handle_sigtrap=0", "verify_asan_link_order=0"])
SANITIZER_OPTIONS = os.environ.get("ASAN_OPTIONS", "") + ":" + PLAIN_FAULTS


def without_core_files():
    """No core file from the faults the tests make, in the directory of the
    test run."""
    _, hard = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (0, hard))


class WindowTest(unittest.TestCase):
    """The window under Xvfb, with standard input a pipe the test holds
    open: the program draws sweep 1 and then waits in its poll."""

    @classmethod
    def setUpClass(cls):
        cls.x = harness.XServer()
        cls.scratch = harness.scratch_directory()
        cls.golden_1 = harness.golden_rgb(1, cls.scratch.name)

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
        cls.scratch.cleanup()

    def start(self, scale):
        env = harness.base_environment(**self.x.env(), ARCDEMO_SCALE=str(scale))
        process = subprocess.Popen([harness.ARCDEMO], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        self.addCleanup(process.stdout.close)
        window = self.x.find_window()
        self.assertIsNotNone(window, "no window appeared")
        return process, window

    def stable_screenshot(self, window, expected_size):
        """The window's content once two screenshots in a row agree."""
        previous = None
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            shot = self.x.screenshot(window)
            if shot[:2] == expected_size and shot == previous:
                return shot
            previous = shot
            time.sleep(0.2)
        self.fail(f"the window did not settle at {expected_size}: last {previous[:2]}")

    def test_sweep_one_shows_pixel_for_pixel_and_a_byte_ends_the_run(self):
        process, window = self.start(scale=1)
        _, _, rgb = self.stable_screenshot(window, (640, 480))
        self.assertEqual(rgb, self.golden_1, "the window differs from the golden picture")
        process.stdin.write(b"x")
        process.stdin.close()
        self.assertEqual(harness.wait(process), 0)
        self.assertEqual(process.stdout.read(), b"")
        self.assertFalse(self.x.window_exists(), "the window stayed after the end")

    def test_scale_two_makes_every_pixel_a_two_by_two_block(self):
        process, window = self.start(scale=2)
        width, height, rgb = self.stable_screenshot(window, (1280, 960))
        row = width * 3
        reduced = bytearray()
        for y in range(0, height, 2):
            for x in range(0, width, 2):
                at = y * row + x * 3
                pixel = rgb[at:at + 3]
                for dy, dx in ((0, 1), (1, 0), (1, 1)):
                    other = (y + dy) * row + (x + dx) * 3
                    self.assertEqual(rgb[other:other + 3], pixel, f"block at {x},{y}")
                reduced += pixel
        self.assertEqual(bytes(reduced), self.golden_1)
        process.stdin.close()
        self.assertEqual(harness.wait(process), 0, "end of input ends in order")

    def test_closing_the_window_ends_in_order(self):
        terminal = harness.Terminal()
        try:
            before = terminal.settings()
            env = harness.base_environment(**self.x.env(), ARCDEMO_SWEEP_MS="1000")
            process = terminal.start([harness.ARCDEMO], env)
            window = self.x.find_window()
            self.assertIsNotNone(window)
            subprocess.run([CLOSE_WINDOW, window], env=harness.base_environment(**self.x.env()),
                           check=True)
            self.assertEqual(harness.wait(process, 30), 0)
            self.assertEqual(terminal.settings(), before)
        finally:
            terminal.close()


class WindowAndTerminalTest(unittest.TestCase):
    """Fixture: an X server of the class's own and a pseudo-terminal per
    test, with its settings before the test in `self.before`."""

    @classmethod
    def setUpClass(cls):
        cls.x = harness.XServer()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def setUp(self):
        self.terminal = harness.Terminal()
        self.addCleanup(self.terminal.close)
        self.before = self.terminal.settings()


class BackgroundTest(WindowAndTerminalTest):
    """Started as `arcdemo &` from an interactive shell: the terminal is
    the controlling one, but its foreground is another process group."""

    def test_runs_to_its_end_in_the_window_and_leaves_the_terminal_alone(self):
        leader = self.terminal.start_in_the_background(
            [harness.ARCDEMO], harness.base_environment(**self.x.env()))
        self.assertEqual(harness.wait(leader, 120), 0, f"{harness.STOPPED}: the job was stopped")
        self.assertEqual(self.terminal.settings(), self.before)
        self.assertEqual(self.terminal.read_output(0.1), b"")

    def brought_to_the_foreground(self, sweep_ms, send_continue):
        """Starts the job in the background, brings it to the foreground after
        1.5 s and waits for key mode; returns the job's leader."""
        env = harness.base_environment(**self.x.env(), ARCDEMO_SWEEP_MS=sweep_ms)
        leader = self.terminal.start_in_the_background([harness.ARCDEMO], env,
                                                       foreground_after=1.5,
                                                       send_continue=send_continue)
        deadline = time.monotonic() + 20
        while self.terminal.settings() == self.before and time.monotonic() < deadline:
            if leader.poll() is not None:
                self.fail(f"the job ended in the background with {leader.returncode}"
                          f" ({harness.STOPPED}: stopped)")
            time.sleep(0.05)
        self.assertNotEqual(self.terminal.settings(), self.before, "no key mode in the foreground")
        return leader

    def test_brought_to_the_foreground_it_takes_the_terminals_keys(self):
        leader = self.brought_to_the_foreground("1000", send_continue=True)
        self.terminal.type(b"k")
        self.assertEqual(harness.wait(leader, 20), 0)
        self.assertEqual(self.terminal.settings(), self.before)

    def test_brought_to_the_foreground_without_a_continue_signal_it_takes_the_keys(self):
        # bash's fg sends no SIGCONT to a job that is running.
        leader = self.brought_to_the_foreground("500", send_continue=False)
        self.terminal.type(b"x")
        self.assertEqual(harness.wait(leader, 20), 0)
        self.assertEqual(self.terminal.settings(), self.before)
        self.assertNotIn(b"x", self.terminal.read_output(0.1), "the key was echoed")


class WaitingPollTest(WindowAndTerminalTest):
    """Standard input a pipe that has not delivered, as with `(sleep 30) |
    arcdemo`: after sweep 1 the poll waits for its byte, and the window's
    events go on being handled meanwhile."""

    def start(self):
        """The program with a held pipe for standard input, once its poll
        waits: (process, window id, the pipe's write end)."""
        read_end, held = os.pipe()
        self.addCleanup(os.close, held)
        env = harness.base_environment(**self.x.env())
        process = self.terminal.start([harness.ARCDEMO], env, stderr=subprocess.DEVNULL,
                                      stdin=read_end)
        os.close(read_end)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        window = self.x.find_window()
        self.assertIsNotNone(window, "no window appeared")
        time.sleep(0.5)  # sweep 1 is drawn in well under that: the poll waits
        self.assertIsNone(process.poll())
        return process, window, held

    def test_a_close_request_ends_the_run_within_a_second(self):
        process, window, _ = self.start()
        subprocess.run([CLOSE_WINDOW, window], env=harness.base_environment(**self.x.env()),
                       check=True)
        requested = time.monotonic()
        try:
            status = process.wait(5)
        except subprocess.TimeoutExpired:
            self.fail("the close request was not handled while the poll waited")
        self.assertLess(time.monotonic() - requested, 1.0)
        self.assertEqual(status, 0)
        self.assertEqual(self.terminal.settings(), self.before)
        self.assertEqual(self.terminal.read_output(0.1), b"")

    def test_termination_signals_end_it_in_order(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=number.name):
                process, _, _ = self.start()
                process.send_signal(number)
                self.assertEqual(harness.wait(process, 10), -number)
                self.assertFalse(self.x.window_exists(), "the window stayed after the end")
                self.assertEqual(self.terminal.settings(), self.before)

    def test_the_byte_when_it_comes_still_ends_the_run(self):
        process, _, held = self.start()
        os.write(held, b"x")
        self.assertEqual(harness.wait(process, 10), 0)


class TerminalTest(unittest.TestCase):
    """The program on a pseudo-terminal, drawing without a window on
    purpose (SDL's offscreen driver), paced so that sweeps can be told apart
    by time. Times count from the moment the start-up writes its NO87 text,
    just before the screen is set up; the dots take 100/628 of a sweep."""

    SWEEP_S = PACED_SWEEP_S
    DOTS_S = SWEEP_S * 100 / 628
    MARK = b"go"

    def setUp(self):
        self.terminal = harness.Terminal()
        self.before = self.terminal.settings()

    def tearDown(self):
        self.terminal.close()

    def start(self, sweep_s=None, **extra):
        sweep_ms = int((sweep_s or self.SWEEP_S) * 1000)
        env = harness.base_environment(SDL_VIDEODRIVER="offscreen", NO87=self.MARK.decode(),
                                       ARCDEMO_SWEEP_MS=str(sweep_ms), **extra)
        process = self.terminal.start([harness.ARCDEMO], env, stderr=subprocess.DEVNULL)
        self.assertTrue(self.terminal.wait_for_output(self.MARK), "no start-up text")
        self.started = time.monotonic()
        # Keys typed before the start wait from the start on.
        self.key_at = self.started
        return process

    def sleep_to_the_middle_of(self, sweep):
        """Until the middle of the sweep, leaving the screen's set-up up to a
        second."""
        due = self.started + self.DOTS_S + (sweep - 0.5) * self.SWEEP_S + 0.25
        time.sleep(max(0.0, due - time.monotonic()))

    def type_now(self, key):
        self.terminal.type(key)
        self.key_at = time.monotonic()

    def type_during_sweep(self, sweep, key):
        self.sleep_to_the_middle_of(sweep)
        self.type_now(key)

    def assert_ended_after_sweep(self, process, sweep, status=0):
        self.assertEqual(harness.wait(process), status)
        ended = time.monotonic()
        # The sweeps before the key's are drawn at their pace; from the key
        # on (from the start, for a key typed before it), the rest of its
        # sweep is drawn without pauses and the poll after it ends the run.
        # A further sweep would take SWEEP_S.
        if self.key_at > self.started:
            self.assertGreater(ended - self.started,
                               self.DOTS_S + (sweep - 1) * self.SWEEP_S - 0.05)
        self.assertLess(ended - self.key_at, LATE_S)
        self.assertEqual(self.terminal.settings(), self.before, "terminal settings changed")

    def test_a_key_typed_before_the_start_ends_the_run_after_sweep_one(self):
        self.terminal.type(b"k")
        process = self.start()
        self.assert_ended_after_sweep(process, 1)

    def test_ctrl_c_and_f1_typed_during_a_sweep_end_the_run_after_it(self):
        for key in (CTRL_C, F1):
            with self.subTest(key=key):
                process = self.start()
                self.type_during_sweep(2, key)
                self.assert_ended_after_sweep(process, 2)

    def test_keys_after_the_ending_key_stay_for_the_next_program(self):
        self.terminal.type(b"q" + F1 + b"zz")
        process = self.start()
        self.assert_ended_after_sweep(process, 1)
        self.assertEqual(self.terminal.pending_input(), F1 + b"zz")

    def test_a_malformed_ending_key_leaves_the_next_keys_in_the_terminal(self):
        # A UTF-8 lead byte without its continuation: the reader has to look
        # at the "z" to know the key ended before it.
        self.terminal.type(b"\xc3zq")
        process = self.start()
        self.assert_ended_after_sweep(process, 1)
        self.assertEqual(self.terminal.pending_input(), b"zq")

    def test_interrupt_signal_does_not_end_a_sweep(self):
        process = self.start()
        # A SIGINT before the handlers are in would end any program; on a
        # loaded machine they may come later than a fixed wait.
        self.assertTrue(self.terminal.wait_for_key_mode(self.before), "no key mode")
        process.send_signal(signal.SIGINT)
        # Looked at before the key: once it is typed, the run may end before
        # a loaded machine gives this test its next turn.
        self.sleep_to_the_middle_of(2)
        self.assertIsNone(process.poll(), "SIGINT ended the run")
        self.type_now(b"k")
        self.assert_ended_after_sweep(process, 2)

    def test_termination_signals_end_in_order_and_put_the_terminal_back(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=number.name):
                process = self.start()
                time.sleep(0.5)
                process.send_signal(number)
                self.assertEqual(harness.wait(process, 10), -number)
                self.assertEqual(self.terminal.settings(), self.before)

    def test_every_other_signal_that_ends_the_process_ends_in_order_too(self):
        for number in OTHER_TERMINATION_SIGNALS:
            with self.subTest(signal=signal.Signals(number).name):
                process = self.start()
                time.sleep(0.5)
                process.send_signal(number)
                self.assertEqual(harness.wait(process, 10), -number)
                self.assertEqual(self.terminal.settings(), self.before)

    def test_fatal_faults_put_the_terminal_back_and_die_by_the_fault(self):
        without_core_files()
        for number in FATAL_FAULTS:
            with self.subTest(signal=signal.Signals(number).name):
                process = self.start(ASAN_OPTIONS=SANITIZER_OPTIONS)
                time.sleep(0.5)
                process.send_signal(number)
                self.assertEqual(harness.wait(process, 10), -number)
                self.assertEqual(self.terminal.settings(), self.before)

    def test_signals_that_arrive_ignored_stay_ignored(self):
        # As under nohup, or for `arcdemo &` in a script.
        ignored = (signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1)
        found = {number: signal.signal(number, signal.SIG_IGN) for number in ignored}
        try:
            process = self.start()
        finally:
            for number, handler in found.items():
                signal.signal(number, handler)
        time.sleep(0.3)
        for number in ignored:
            process.send_signal(number)
        self.sleep_to_the_middle_of(2)
        self.assertIsNone(process.poll(), "an ignored signal ended the run")
        self.type_now(b"k")
        self.assert_ended_after_sweep(process, 2)

    def test_a_key_cuts_a_minute_long_sweep_short(self):
        # Typed before the start, or while the dots are drawn (they take a
        # sixth of the minute): sweep 1 is finished at once and the run ends.
        for before_the_start in (True, False):
            with self.subTest(before_the_start=before_the_start):
                if before_the_start:
                    self.terminal.type(b"k")
                process = self.start(sweep_s=60)
                if not before_the_start:
                    time.sleep(1.0)
                    self.assertIsNone(process.poll())
                    self.type_now(b"k")
                self.assertEqual(harness.wait(process, 30), 0)
                # Seconds at most, beside the minute the sweep would take.
                self.assertLess(time.monotonic() - self.key_at, 10.0)
                self.assertEqual(self.terminal.settings(), self.before)
                self.assertEqual(self.terminal.pending_input(), b"")

    def test_termination_signals_during_a_minute_long_sweep_end_it_at_once(self):
        # Well inside the grace time after which the signal would end the
        # process without the program's end.
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=number.name):
                process = self.start(sweep_s=60)
                time.sleep(0.5)
                process.send_signal(number)
                sent = time.monotonic()
                self.assertEqual(harness.wait(process, 10), -number)
                # Within the 2 s grace time, with room for a loaded machine.
                self.assertLess(time.monotonic() - sent, 1.8)
                self.assertEqual(self.terminal.settings(), self.before)

    def test_the_last_sweep_ends_with_status_zero(self):
        process = self.terminal.start(
            [harness.ARCDEMO], harness.base_environment(SDL_VIDEODRIVER="offscreen"),
            stderr=subprocess.DEVNULL)
        self.assertEqual(harness.wait(process, 120), 0)
        self.assertEqual(self.terminal.settings(), self.before)
        self.assertEqual(self.terminal.read_output(0.1), b"")


class DisplayFaultTest(WindowAndTerminalTest):
    """The display, or a library, failing at a chosen moment: a preloaded
    library (display_fault_shim.cpp) makes the fault."""

    def environment(self, fault, **extra):
        return harness.base_environment(**self.x.env(), LD_PRELOAD=DISPLAY_FAULT_SHIM,
                                        DISPLAY_FAULT=fault, ASAN_OPTIONS=SANITIZER_OPTIONS,
                                        **extra)

    def test_the_display_lost_while_the_window_is_made_is_error_5(self):
        # Before the renderer: where a server that dies at once, or refuses
        # a GL request, is met.
        for fault in ("break:SDL_GetWindowSurface", "refuse:SDL_GetWindowSurface"):
            with self.subTest(fault=fault):
                process = self.terminal.start([harness.ARCDEMO], self.environment(fault),
                                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                output, _ = process.communicate(timeout=30)
                self.assertEqual(process.returncode, 255)
                self.assertRegex(output, b"^" + REPORT.pattern + b"$")
                self.assertEqual(self.terminal.settings(), self.before)

    def test_the_display_lost_while_the_end_closes_the_window_completes_that_end(self):
        for ending in ("key", "last sweep"):
            with self.subTest(ending=ending):
                extra = {"ARCDEMO_SWEEP_MS": "500"} if ending == "key" else {}
                process = self.terminal.start(
                    [harness.ARCDEMO], self.environment("break:SDL_DestroyWindow", **extra),
                    stderr=subprocess.DEVNULL)
                if ending == "key":
                    self.assertIsNotNone(self.x.find_window(), "no window appeared")
                    self.terminal.type(b"k")
                self.assertEqual(harness.wait(process, 60), 0)
                self.assertEqual(self.terminal.settings(), self.before)
                self.assertNotIn(b"Illegal", self.terminal.read_output(0.1))

    def test_a_library_that_crashes_puts_the_terminal_back_and_dies_by_the_fault(self):
        without_core_files()
        process = self.terminal.start([harness.ARCDEMO],
                                      self.environment("crash:SDL_GetWindowSurface"),
                                      stderr=subprocess.DEVNULL)
        self.assertEqual(harness.wait(process, 30), -signal.SIGSEGV)
        self.assertEqual(self.terminal.settings(), self.before)


class NoDisplayTest(unittest.TestCase):
    """No display to be had: DISPLAY and WAYLAND_DISPLAY unset, no driver
    asked for."""

    def test_report_on_redirected_output_has_no_prompt(self):
        result = subprocess.run([harness.ARCDEMO], stdin=subprocess.DEVNULL,
                                capture_output=True, env=harness.base_environment(), timeout=30)
        self.assertEqual(result.returncode, 255)
        self.assertRegex(result.stdout, b"^" + REPORT.pattern + b"$")

    def test_standard_error_stays_quiet_and_standard_output_is_the_report(self):
        # SDL's Wayland probe complains when there is no runtime directory.
        env = harness.base_environment()
        env.pop("XDG_RUNTIME_DIR", None)
        result = subprocess.run([harness.ARCDEMO], stdin=subprocess.DEVNULL,
                                capture_output=True, env=env, timeout=30)
        self.assertEqual(result.returncode, 255)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.stdout, b"\r\nIllegal function call in module ARCDEMO  "
                                        b"at address 1C5A:0017\r\n")

    def test_report_on_the_terminal_prompts_and_one_key_ends_it(self):
        terminal = harness.Terminal()
        try:
            before = terminal.settings()
            process = terminal.start([harness.ARCDEMO], harness.base_environment(),
                                     stderr=subprocess.DEVNULL)
            self.assertTrue(terminal.wait_for_output(PROMPT), terminal.read_output())
            self.assertRegex(terminal.shown(), b"^" + REPORT.pattern + re.escape(PROMPT))
            # Well past the prompt's 50 ms pause, in which keys do not answer
            # it, even when a loaded machine runs the program late.
            time.sleep(1.0)
            self.assertIsNone(process.poll(), "the prompt did not wait for a key")
            terminal.type(b" ")
            self.assertEqual(harness.wait(process, 10), 255)
            terminal.read_output(0.2)
            self.assertTrue(terminal.shown().endswith(PROMPT + b"\r\n"))
            self.assertEqual(terminal.settings(), before)
        finally:
            terminal.close()


class RedirectedInputTest(unittest.TestCase):
    SWEEP_S = PACED_SWEEP_S
    DOTS_S = SWEEP_S * 100 / 628

    def run_with_input(self, data, no87="go"):
        """(status, standard output, seconds from the start-up's NO87 text to
        the end) of a paced run with standard input from a file."""
        with harness.scratch_directory() as directory:
            path = os.path.join(directory, "input")
            with open(path, "wb") as file:
                file.write(data)
            with open(path, "rb") as stdin:
                env = harness.base_environment(SDL_VIDEODRIVER="offscreen", NO87=no87,
                                               ARCDEMO_SWEEP_MS=str(int(self.SWEEP_S * 1000)))
                process = subprocess.Popen([harness.ARCDEMO], stdin=stdin, stdout=subprocess.PIPE,
                                           stderr=subprocess.DEVNULL, env=env)
                output = process.stdout.read(len(no87) + 2) if no87 else b""
                started = time.monotonic()
                output += process.stdout.read()
                process.stdout.close()
                status = harness.wait(process)
                return status, output, time.monotonic() - started

    def test_empty_and_one_byte_input_end_after_sweep_one(self):
        for data in (b"", b"x"):
            with self.subTest(data=data):
                status, output, elapsed = self.run_with_input(data)
                self.assertEqual(status, 0)
                self.assertEqual(output, b"go\r\n")
                end_of_sweep_1 = self.DOTS_S + self.SWEEP_S
                self.assertGreater(elapsed, end_of_sweep_1 - 0.05)
                self.assertLess(elapsed, end_of_sweep_1 + LATE_S)

    def test_no87_value_is_written_before_the_scene(self):
        self.assertEqual(self.run_with_input(b"", no87="   ok")[1], b"ok\r\n")
        self.assertEqual(self.run_with_input(b"", no87="")[1], b"")


class FaultTest(unittest.TestCase):
    """Faults and bad surroundings: the end still runs in order and the
    status is the one the run earned."""

    def run_offscreen(self, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, extra_env=None,
                      pass_fds=(), preexec_fn=None):
        env = harness.base_environment(SDL_VIDEODRIVER="offscreen", **(extra_env or {}))
        return subprocess.run([harness.ARCDEMO], stdin=stdin, stdout=stdout,
                              stderr=subprocess.PIPE, env=env, timeout=120, pass_fds=pass_fds,
                              preexec_fn=preexec_fn)

    def test_standard_output_that_cannot_take_the_report(self):
        # A closed descriptor, a full device and a pipe whose reader has gone:
        # the report is dropped, the end runs, the status stays 255.
        def close_stdout():
            os.close(1)

        env = harness.base_environment(NO87="   report me")
        cases = {
            "closed": dict(stdout=None, preexec_fn=close_stdout),
            "full": dict(stdout=open("/dev/full", "wb")),
        }
        for name, arguments in cases.items():
            with self.subTest(stdout=name):
                result = subprocess.run([harness.ARCDEMO], stdin=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, env=env, timeout=60, **arguments)
                self.assertEqual(result.returncode, 255, result.stderr)
                if arguments.get("stdout"):
                    arguments["stdout"].close()
        read_end, write_end = os.pipe()
        os.close(read_end)
        result = subprocess.run([harness.ARCDEMO], stdin=subprocess.DEVNULL, stdout=write_end,
                                stderr=subprocess.PIPE, env=env, timeout=60)
        os.close(write_end)
        self.assertEqual(result.returncode, 255, "a broken pipe must not end the program")

    def test_standard_descriptors_that_arrive_closed_under_a_display(self):
        # Each closed one holds /dev/null while the window is open, never the
        # display's connection. A closed input is a failed read: the run ends
        # after sweep 1; otherwise the end of the held input ends it.
        x = harness.XServer()
        self.addCleanup(x.stop)
        for closed in (0, 1, 2):
            with self.subTest(descriptor=closed):
                # Sweep 1 lasts long enough to look at the descriptor first.
                env = harness.base_environment(**x.env(), ARCDEMO_SWEEP_MS="5000")
                process = subprocess.Popen(
                    [harness.ARCDEMO], stdin=None if closed == 0 else subprocess.PIPE,
                    stdout=subprocess.DEVNULL if closed != 1 else None,
                    stderr=subprocess.DEVNULL if closed != 2 else None, env=env,
                    preexec_fn=lambda: os.close(closed))
                try:
                    self.assertIsNotNone(x.find_window(), "no window appeared")
                    held = os.readlink(f"/proc/{process.pid}/fd/{closed}")
                    if process.stdin:
                        process.stdin.close()
                    self.assertEqual(harness.wait(process, 20), 0)
                    self.assertEqual(held, "/dev/null")
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()

    def test_closed_standard_input_counts_as_a_failed_read(self):
        def close_stdin():
            os.close(0)

        result = self.run_offscreen(stdin=None, preexec_fn=close_stdin)
        self.assertEqual(result.returncode, 0)

    def test_write_only_standard_input_counts_as_a_failed_read(self):
        # `arcdemo 0>&1 | cat`: the pipe's reader stays, its write end never
        # becomes readable.
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, read_end)
        try:
            env = harness.base_environment(SDL_VIDEODRIVER="offscreen")
            result = subprocess.run([harness.ARCDEMO], stdin=write_end, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env, timeout=30)
        finally:
            os.close(write_end)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"")

    def test_unusual_no87_values_and_none_at_all(self):
        cases = {
            # The kernel takes no environment string above 128 KiB.
            "128 KiB": ("x" * ((1 << 17) - 6), b"x" * ((1 << 17) - 6) + b"\r\n"),
            "not UTF-8": (os.fsdecode(b"\xff\xfe ok \xc3("), b"\xff\xfe ok \xc3(\r\n"),
            "absent": (None, b""),
        }
        for name, (value, expected) in cases.items():
            with self.subTest(no87=name):
                result = self.run_offscreen(extra_env={"NO87": value})
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, expected)

    def test_unusable_settings_are_ignored_with_one_warning_each(self):
        cases = {"ARCDEMO_SCALE": "huge", "ARCDEMO_FULLSCREEN": "maybe",
                 "ARCDEMO_SWEEP_MS": "-5"}
        for name, value in cases.items():
            with self.subTest(variable=name):
                result = self.run_offscreen(extra_env={name: value})
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, b"")
                warnings = [line for line in result.stderr.splitlines() if name.encode() in line]
                self.assertEqual(len(warnings), 1, result.stderr)

    def test_untrusted_bytes_in_warnings_are_escaped_and_cut(self):
        cases = {
            "escape sequences": "\x1b[2J\x1b]0;owned\x07",
            "line breaks": "1\n2\r3",
            "100 kB": "9" * 100000,
        }
        for name, value in cases.items():
            with self.subTest(value=name):
                result = self.run_offscreen(extra_env={"ARCDEMO_SCALE": value})
                self.assertEqual(result.returncode, 0)
                lines = result.stderr.splitlines()
                warnings = [line for line in lines if b"ARCDEMO_SCALE" in line]
                self.assertEqual(len(warnings), 1, result.stderr[:500])
                # The whole warning on its one line, and no byte that a
                # terminal acts on.
                self.assertTrue(warnings[0].endswith(b")"), warnings[0][:200])
                self.assertLess(len(warnings[0]), 200)
                self.assertIsNone(re.search(rb"[\x00-\x09\x0b-\x1f\x7f]", result.stderr),
                                  result.stderr[:200])

    def test_losing_the_x_server_mid_run_reports_and_puts_the_terminal_back(self):
        x = harness.XServer()
        terminal = harness.Terminal()
        try:
            before = terminal.settings()
            env = harness.base_environment(**x.env(), ARCDEMO_SWEEP_MS="2000")
            process = terminal.start([harness.ARCDEMO], env, stderr=subprocess.DEVNULL)
            self.assertIsNotNone(x.find_window())
            time.sleep(0.3)
            x.kill()
            self.assertTrue(terminal.wait_for_output(PROMPT), terminal.read_output())
            self.assertRegex(terminal.shown(), b"^" + REPORT.pattern + re.escape(PROMPT))
            # Keys typed during the prompt's 50 ms pause do not answer it: a
            # second leaves room for a loaded machine.
            time.sleep(1.0)
            terminal.type(b"k")
            self.assertEqual(harness.wait(process, 20), 255)
            self.assertEqual(terminal.settings(), before)
        finally:
            terminal.close()
            x.stop()

    def test_losing_the_x_server_with_redirected_output(self):
        x = harness.XServer()
        try:
            env = harness.base_environment(**x.env(), ARCDEMO_SWEEP_MS="2000")
            process = subprocess.Popen([harness.ARCDEMO], stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
            self.assertIsNotNone(x.find_window())
            time.sleep(0.3)
            x.kill()
            output, _ = process.communicate(timeout=20)
            self.assertEqual(process.returncode, 255)
            self.assertRegex(output, b"^" + REPORT.pattern + b"$")
        finally:
            x.stop()
