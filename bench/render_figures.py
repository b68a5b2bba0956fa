#!/usr/bin/python3
"""arcdemo-render's figures for bench/README.md, in one sitting.

  bench/render_figures.py BUILD_DIR [BASE_BUILD_DIR] [--runs N]

Builds nothing: BUILD_DIR (and BASE_BUILD_DIR, say an older commit built in
/tmp) hold app/arcdemo-render. Times, from process start to the file
written, the default PNG, the PNG at --scale 8, the whole run's GIF and
the GIF at --scale 8, each run N times (default 21) with the builds and the
cases interleaved, so that a change in the machine's load falls on all
alike. Prints the medians, the GIF's ratio to the default PNG and the
files' sizes, the second build beside the first.
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

CASES = [
    ("PNG", ["-o", "{}/picture.png"], "picture.png"),
    ("PNG --scale 8", ["--scale", "8", "-o", "{}/picture.png"], "picture.png"),
    ("GIF", ["--gif", "{}/arcs.gif"], "arcs.gif"),
    ("GIF --scale 8", ["--gif", "{}/arcs.gif", "--scale", "8"], "arcs.gif"),
]


def render_of(build):
    render = Path(build) / "app" / "arcdemo-render"
    if not os.access(render, os.X_OK):
        raise SystemExit(f"{render}: not an executable")
    return str(render)


def measure(renders, runs, folder):
    """{(build index, case name): (median ms, bytes written)}."""
    samples = {(b, name): [] for b in range(len(renders)) for name, _, _ in CASES}
    sizes = {}
    for round_number in range(runs + 1):
        for b, render in enumerate(renders):
            for name, arguments, written in CASES:
                # The GIF at scale 8 costs seconds: a third of the rounds.
                if "GIF --scale" in name and round_number % 3 != 0:
                    continue
                command = [render, *(a.format(folder) for a in arguments)]
                start = time.perf_counter()
                subprocess.run(command, check=True)
                elapsed = (time.perf_counter() - start) * 1000
                sizes[(b, name)] = os.path.getsize(os.path.join(folder, written))
                if round_number > 0:  # the first round warms the caches
                    samples[(b, name)].append(elapsed)
    return {key: (statistics.median(values), sizes[key]) for key, values in samples.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    parser.add_argument("build")
    parser.add_argument("base", nargs="?")
    parser.add_argument("--runs", type=int, default=21)
    options = parser.parse_args()
    builds = [options.build] + ([options.base] if options.base else [])
    renders = [render_of(build) for build in builds]
    with tempfile.TemporaryDirectory(prefix="arcdemo-figures-") as folder:
        figures = measure(renders, options.runs, folder)

    print(f"arcdemo-render, process start to file written; medians of {options.runs} runs "
          f"(the GIF at scale 8: of {len(range(0, options.runs + 1, 3)) - 1})")
    header = f"{'case':<16}" + "".join(f"{'ms':>10}{'bytes':>11}" for _ in builds)
    if len(builds) == 2:
        header += f"{'ms ratio':>10}{'size ratio':>12}"
    print("builds: " + "  |  ".join(builds))
    print(header)
    for name, _, _ in CASES:
        line = f"{name:<16}"
        for b in range(len(builds)):
            ms, size = figures[(b, name)]
            line += f"{ms:>10.1f}{size:>11,}"
        if len(builds) == 2:
            (ms, size), (base_ms, base_size) = figures[(0, name)], figures[(1, name)]
            line += f"{ms / base_ms:>10.2f}{size / base_size:>12.2f}"
        print(line)
    for b, build in enumerate(builds):
        png = figures[(b, "PNG")][0]
        print(f"GIF / PNG time, {build}: {figures[(b, 'GIF')][0] / png:.1f}")


if __name__ == "__main__":
    main()
