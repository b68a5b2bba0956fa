#!/usr/bin/env python3
"""What starting the window costs, in one sitting: arcdemo run to its end
after sweep 1 (standard input /dev/null, whose end is the key that stops the
run at the first key poll) under a virtual X server, under Wayland (a
weston of its own, its X11 back end with pixman, on an output of scale 1 and
of scale 2, each 1600x1200 device pixels; on the scale-2 output also X11
through XWayland, and both displays named, when the xwayland package is
installed), on SDL's offscreen driver and with
no display at all (where it ends with its error report), beside
arcdemo-render --sweeps 1. Each is run RUNS times (default 15), the builds'
runs taking turns, and reported by the median wall time and the
largest peak resident set size (from /usr/bin/time; the time includes its
start, about half a millisecond). Then the time to present the whole
picture at scale 1 and 4 (a 2560x1920 window), from
bench/window/window_overhead_bench, when the build has it.

  bench/start_figures.py AFTER_BUILD [BEFORE_BUILD]

A build directory is one of the bench, run, ci or release presets.
"""

import csv
import io
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import harness  # noqa: E402

TIME = "/usr/bin/time"


def timed_run(command, env):
    """Wall milliseconds and peak resident megabytes of one run."""
    with tempfile.NamedTemporaryFile("r") as usage:
        started = time.monotonic()
        subprocess.run([TIME, "-f", "%M", "-o", usage.name, *command], env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        elapsed = (time.monotonic() - started) * 1000
        lines = [line for line in usage.read().splitlines() if line.strip().isdigit()]
    return elapsed, int(lines[-1]) / 1024


def kinds(build, x, westons, png):
    arcdemo = [os.path.join(build, "app", "arcdemo")]
    render = [os.path.join(build, "app", "arcdemo-render"), "--sweeps", "1", "-o", png]
    return {
        "arcdemo under Xvfb": (arcdemo, harness.base_environment(**x.env())),
        **{f"arcdemo under weston, scale {scale}":
           (arcdemo, harness.base_environment(**weston.env()))
           for scale, weston in westons.items()},
        **({"  X11 through XWayland, scale 2":
            (arcdemo, harness.base_environment(DISPLAY=westons[2].xwayland_display,
                                               XDG_RUNTIME_DIR=westons[2].runtime)),
            "  both named, scale 2":
            (arcdemo, harness.base_environment(**westons[2].env(),
                                               DISPLAY=westons[2].xwayland_display))}
           if westons[2].xwayland_display else {}),
        "arcdemo offscreen": (arcdemo, harness.base_environment(SDL_VIDEODRIVER="offscreen")),
        "arcdemo, no display": (arcdemo, harness.base_environment()),
        "arcdemo-render --sweeps 1": (render, harness.base_environment()),
    }


def present_figures(build, display):
    bench = os.path.join(build, "bench", "window", "window_overhead_bench")
    if not os.path.exists(bench):
        return []
    found = subprocess.run(
        [bench, "--benchmark_filter=BM_WholePictureInWindow", "--benchmark_format=csv"],
        env=harness.base_environment(DISPLAY=display), capture_output=True, text=True)
    rows = []
    for row in csv.DictReader(io.StringIO(found.stdout)):
        size = f"{float(row['width_px']):.0f}x{float(row['height_px']):.0f}"
        rows.append((row["name"], f"{float(row['real_time']):.2f} {row['time_unit']}", size))
    return rows


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    builds = {"after": sys.argv[1]}
    if len(sys.argv) == 3:
        builds["before"] = sys.argv[2]
    runs = int(os.environ.get("RUNS", "15"))
    x = harness.XServer()
    big_x = harness.XServer(width=2600, height=2000)
    xwayland = shutil.which("Xwayland") is not None
    westons = {scale: harness.Weston(scale=scale, xwayland=xwayland and scale == 2)
               for scale in (1, 2)}
    scratch = harness.scratch_directory()
    png = os.path.join(scratch.name, "picture.png")
    samples = {}
    try:
        plans = {name: kinds(build, x, westons, png) for name, build in builds.items()}
        for plan in plans.values():  # the X server's first client pays for its fonts and so on
            for command, env in plan.values():
                timed_run(command, env)
        for _ in range(runs):
            for kind in plans["after"]:
                for name, plan in plans.items():
                    command, env = plan[kind]
                    samples.setdefault((kind, name), []).append(timed_run(command, env))
        presents = {name: present_figures(build, big_x.display) for name, build in builds.items()}
    finally:
        x.stop()
        big_x.stop()
        for weston in westons.values():
            weston.stop()
        scratch.cleanup()

    print(f"start to the end after sweep 1, median of {runs} runs; peak RSS the largest")
    header = f"{'':30}" + "".join(f"{name:>22}" for name in builds)
    print(header)
    for kind in plans["after"]:
        cells = []
        for name in builds:
            runs_of = samples[(kind, name)]
            ms = statistics.median(sample[0] for sample in runs_of)
            mb = max(sample[1] for sample in runs_of)
            cells.append(f"{ms:8.1f} ms {mb:6.1f} MB")
        print(f"{kind:30}" + "".join(f"{cell:>22}" for cell in cells))
    for name, rows in presents.items():
        for benchmark, real_time, size in rows:
            print(f"{name}: {benchmark}: {real_time} per whole present, window {size}")


if __name__ == "__main__":
    main()
