"""Helpers for running the real arcdemo binary: an X server of its own, a
pseudo-terminal, screenshots and the golden pictures."""

import fcntl
import glob
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

ARCDEMO = os.environ.get("ARCDEMO", "arcdemo")
ARCDEMO_RENDER = os.environ.get("ARCDEMO_RENDER", "arcdemo-render")


def stop_process(process):
    """Asks a server of the tests' to end, and makes it after 10 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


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
        stop_process(self.process)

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


WESTON_VIEW = re.compile(r"top-level window 'arcdemo'.*\n\s*position: \((-?\d+), (-?\d+)\) -> "
                         r"\((-?\d+), (-?\d+)\)")


class Weston:
    """A weston of the test's own, with its own XDG_RUNTIME_DIR (mode 0700)
    and socket. By default its X11 back end with pixman inside an Xvfb of its
    own, the one back end with a seat that needs no screen: `width` x `height`
    device pixels, `scale` device pixels to the unit of its clients. With
    `headless`, the headless back end, which has no seat. Started with
    --debug: weston-screenshooter and weston-debug answer."""

    SOCKET = "wayland-arcdemo"

    def __init__(self, scale=1, headless=False, width=1600, height=1200, xwayland=False):
        self.scale = scale
        self.runtime = tempfile.mkdtemp(prefix="arcdemo-weston-")  # mode 0700
        self.x = None
        # No fade or zoom, at its start or of a window: a screenshot sees the
        # colours the window was given.
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as ini:
            ini.write("[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\n"
                      "focus-animation=none\n")
        command = ["weston", "--debug", f"--config={config}", f"--socket={self.SOCKET}",
                   "--idle-time=0"] + (["--xwayland"] if xwayland else [])
        if headless:
            command += ["--backend=headless-backend.so"]
            env = base_environment(XDG_RUNTIME_DIR=self.runtime)
        else:
            self.x = XServer(width, height)
            command += ["--backend=x11-backend.so", "--use-pixman", f"--width={width // scale}",
                        f"--height={height // scale}", f"--scale={scale}"]
            env = base_environment(**self.x.env(), XDG_RUNTIME_DIR=self.runtime)
        self.log_path = os.path.join(self.runtime, "weston.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(command, env=env, stdout=log, stderr=log)
        try:
            self.wait_until_ready()
        except BaseException:
            self.stop()
            raise

    def wait_until_ready(self):
        # Ready once its shell has put up the panel: clients then get a place.
        if not self.wait_for(lambda: "panel for output" in self.scene_graph(), 20):
            raise RuntimeError("weston did not start: " + self.log())
        # With --xwayland: the X display it starts XWayland on, at the first client.
        found = re.search(r"xserver listening on display (:\d+)", self.log())
        self.xwayland_display = found.group(1) if found else None
        if self.x is None:
            return
        # The keys that XTEST sends into the Xvfb go to weston's window.
        x_env = base_environment(**self.x.env())
        found = []

        def weston_window():
            # xdotool's search does not find it; xwininfo lists it.
            children = subprocess.run(["xwininfo", "-root", "-children"], env=x_env,
                                      capture_output=True, text=True).stdout
            found[:] = re.findall(r"^\s*(0x[0-9a-f]+) \"Weston Compositor", children, re.M)
            return found

        if not self.wait_for(weston_window, 20):
            raise RuntimeError("weston's X window did not appear")
        # The pointer over the panel, where weston draws it outside every window.
        subprocess.run(["xdotool", "mousemove", "1", "1", "windowfocus", "--sync", found[0]],
                       env=x_env, check=True)

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()[-4000:]

    def env(self):
        return {"WAYLAND_DISPLAY": self.SOCKET, "XDG_RUNTIME_DIR": self.runtime}

    def stop(self):
        stop_process(self.process)
        if self.x is not None:
            self.x.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)

    @staticmethod
    def wait_for(condition, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return True
            time.sleep(0.05)
        return False

    def scene_graph(self):
        if self.process.poll() is not None:
            return ""
        return subprocess.run(["weston-debug", "scene-graph"], env=base_environment(**self.env()),
                              capture_output=True, text=True, timeout=20).stdout

    def window_rect(self):
        """(x, y, width, height) of the arcdemo window's content in the
        output's device pixels, or None while there is none."""
        found = WESTON_VIEW.search(self.scene_graph())
        if not found:
            return None
        left, top, right, bottom = (int(value) * self.scale for value in found.groups())
        return left, top, right - left, bottom - top

    def find_window(self, timeout=20):
        found = []
        self.wait_for(lambda: found.append(self.window_rect()) or found[-1] is not None, timeout)
        return found[-1] if found else None

    def window_exists(self):
        return self.window_rect() is not None

    def key(self, name):
        """Types a key into the window that has weston's keyboard focus."""
        subprocess.run(["xdotool", "key", name], env=base_environment(**self.x.env()), check=True)

    def screenshot_command(self, directory):
        """A shell command that writes the whole output into `directory`
        (wayland-screenshot-*.png) and weston's scene graph beside it."""
        env = " ".join(f"{key}={value}" for key, value in self.env().items())
        return (f"cd {directory} && {env} weston-screenshooter && "
                f"{env} weston-debug scene-graph > scene-graph.txt")

    def window_in_screenshot(self, directory):
        """The window's content as (width, height, rgb bytes) from what
        screenshot_command wrote."""
        with open(os.path.join(directory, "scene-graph.txt")) as scene:
            found = WESTON_VIEW.search(scene.read())
        if not found:
            raise AssertionError("no arcdemo window in the scene graph of the screenshot")
        left, top, right, bottom = (int(value) * self.scale for value in found.groups())
        shots = glob.glob(os.path.join(directory, "wayland-screenshot-*.png"))
        if len(shots) != 1:
            raise AssertionError(f"{len(shots)} screenshots in {directory}")
        return crop_rgb(shots[0], left, top, right - left, bottom - top)

    def screenshot(self, rect):
        """(width, height, rgb bytes) of `rect` of the output as it is now."""
        with tempfile.TemporaryDirectory(prefix="arcdemo-shot-") as directory:
            subprocess.run(["weston-screenshooter"], cwd=directory, check=True,
                           env=base_environment(**self.env()), capture_output=True)
            shot, = glob.glob(os.path.join(directory, "wayland-screenshot-*.png"))
            return crop_rgb(shot, *rect)


def crop_rgb(path, left, top, width, height):
    """(width, height, rgb bytes) of a rectangle of a picture file."""
    rgb = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                          "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return width, height, rgb


def golden_rgb(sweeps, directory, scale=1):
    """The renderer's picture after `sweeps` sweeps, as RGB bytes of 640x480
    times `scale`."""
    path = os.path.join(directory, f"golden-{sweeps}-{scale}.png")
    subprocess.run([ARCDEMO_RENDER, "--sweeps", str(sweeps), "--scale", str(scale), "--output",
                    path], check=True)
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
