"""Helpers for running the real arcdemo binary: an X server of its own, a
pseudo-terminal, screenshots and the golden pictures."""

import fcntl
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time

ARCDEMO = os.environ.get("ARCDEMO", "arcdemo")
ARCDEMO_RENDER = os.environ.get("ARCDEMO_RENDER", "arcdemo-render")


def base_environment(**extra):
    """The environment of a run: no display unless one is given."""
    env = {
        key: value
        for key, value in os.environ.items()
        if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "NO87", "XAUTHORITY")
        and not key.startswith("ARCDEMO_")
    }
    env.setdefault("TERM", "xterm")
    env.update({key: value for key, value in extra.items() if value is not None})
    return env


class XServer:
    """An Xvfb of the test's own, on a display number it picks itself."""

    def __init__(self, width=1600, height=1200):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 1)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def kill(self):
        self.process.kill()
        self.process.wait()

    def env(self):
        return {"DISPLAY": self.display}

    def find_window(self, timeout=20):
        """The id of the arcdemo window once it is mapped, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "arcdemo"],
                env=base_environment(**self.env()), capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.05)
        return None

    def window_exists(self):
        found = subprocess.run(["xdotool", "search", "--name", "arcdemo"],
                               env=base_environment(**self.env()), capture_output=True, text=True)
        return bool(found.stdout.split())

    def screenshot(self, window_id):
        """(width, height, rgb bytes) of a window's content."""
        shot = subprocess.run(["import", "-window", window_id, "-depth", "8", "rgb:-"],
                              env=base_environment(**self.env()), capture_output=True, check=True)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window_id],
                                  env=base_environment(**self.env()), capture_output=True,
                                  text=True, check=True).stdout
        size = geometry.split("Geometry:")[1].split()[0]
        width, height = (int(v) for v in size.split("x"))
        return width, height, shot.stdout


def golden_rgb(sweeps, directory):
    """The renderer's picture after `sweeps` sweeps, as 640x480 RGB bytes."""
    path = os.path.join(directory, f"golden-{sweeps}.png")
    subprocess.run([ARCDEMO_RENDER, "--sweeps", str(sweeps), "--output", path], check=True)
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout


STOPPED = 99

# The leader of a job started in the background (Terminal.start_in_the_background).
JOB_LEADER = f"""
import os, signal, sys, time
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
foreground_after, send_continue, argv = sys.argv[1], sys.argv[2] == "1", sys.argv[3:]
job = os.fork()
if job == 0:
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.setpgid(0, 0)
    os.execvp(argv[0], argv)
try:
    os.setpgid(job, job)
except OSError:
    pass
status = None
if foreground_after:
    deadline = time.monotonic() + float(foreground_after)
    while status is None and time.monotonic() < deadline:
        pid, found = os.waitpid(job, os.WNOHANG | os.WUNTRACED)
        status = found if pid else None
        time.sleep(0.02)
    if status is None:
        os.tcsetpgrp(0, job)
        if send_continue:
            os.killpg(job, signal.SIGCONT)
if status is None:
    _, status = os.waitpid(job, os.WUNTRACED)
os.tcsetpgrp(0, os.getpgrp())
if os.WIFSTOPPED(status):
    os.kill(job, signal.SIGKILL)
    os.waitpid(job, 0)
    sys.exit({STOPPED})
sys.exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
"""


class Terminal:
    """A pseudo-terminal whose slave side is the program's controlling
    terminal, standard input, output and error."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        os.set_blocking(self.master, False)
        self.output = b""

    def settings(self):
        return termios.tcgetattr(self.slave)

    def type(self, data):
        os.write(self.master, data)

    def read_output(self, wait=0.0):
        deadline = time.monotonic() + wait
        while True:
            try:
                chunk = os.read(self.master, 65536)
                if chunk:
                    self.output += chunk
                    continue
            except (BlockingIOError, OSError):
                pass
            if time.monotonic() >= deadline:
                return self.output
            time.sleep(0.02)

    def shown(self):
        """The output as the program wrote it: the terminal turns each line
        feed into CR LF on its way out."""
        return self.output.replace(b"\r\n", b"\n")

    def wait_for_output(self, text, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.read_output()
            if text in self.shown():
                return True
            time.sleep(0.02)
        return False

    def wait_for_key_mode(self, before, timeout=20):
        """Until the program has put the terminal in key mode (its settings
        differ from `before`): by then its signal handlers are in place."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.settings() != before:
                return True
            time.sleep(0.02)
        return False

    def pending_input(self):
        """What is still waiting in the terminal's input, read without
        waiting (the settings are switched for the read and put back)."""
        saved = termios.tcgetattr(self.slave)
        raw = list(saved)
        raw[3] &= ~(termios.ICANON | termios.ECHO)
        raw[6] = list(raw[6])
        raw[6][termios.VMIN] = 0
        raw[6][termios.VTIME] = 0
        termios.tcsetattr(self.slave, termios.TCSANOW, raw)
        try:
            data = b""
            while True:
                chunk = os.read(self.slave, 1024)
                if not chunk:
                    return data
                data += chunk
        finally:
            termios.tcsetattr(self.slave, termios.TCSANOW, saved)

    def start(self, argv, env, stderr=None, stdin=None, stdout=None):
        """Starts the program on the terminal; its standard error goes to
        `stderr` when given (SDL may chatter there), its standard input
        comes from `stdin` when given, its standard output goes to `stdout`
        when given."""
        slave = self.slave

        def become_session_leader():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        return subprocess.Popen(argv, stdin=slave if stdin is None else stdin,
                                stdout=slave if stdout is None else stdout,
                                stderr=slave if stderr is None else stderr, env=env,
                                preexec_fn=become_session_leader)

    def start_in_the_background(self, argv, env, foreground_after=None, send_continue=True):
        """Starts the program as a shell starts `argv &`: a leader that
        keeps the terminal's foreground runs it in a process group of its
        own. The leader's status is the program's (128 + the signal that
        ended it); a program that is stopped is killed and the status is
        STOPPED. With `foreground_after` seconds, the leader then brings the
        job to the foreground as `fg` does, unless it was stopped or ended
        before; with `send_continue` false it sends no SIGCONT then, as
        bash's `fg` does for a job that is not stopped."""
        slave = self.slave

        def become_session_leader():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        return subprocess.Popen(
            [sys.executable, "-c", JOB_LEADER, str(foreground_after or ""),
             "1" if send_continue else "0", *argv],
            stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, env=env,
            preexec_fn=become_session_leader)

    def close(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


def wait(process, timeout=60):
    """The process's exit status; a negative number is the signal that ended it."""
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise


def scratch_directory():
    return tempfile.TemporaryDirectory(prefix="arcdemo-e2e-")
