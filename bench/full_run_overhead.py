#!/usr/bin/env python3
"""What showing the picture in a window costs a whole run, on a private
virtual X server. Four kinds of run, each timed RUNS times (default 7) and
reported by its median, in one sitting:

  headless  1 sweep / 120 sweeps   arcdemo-render, the same scene in memory
  window    1 sweep / 120 sweeps   arcdemo under Xvfb, unpaced, on a terminal

A run of one sweep carries the fixed costs (starting, opening and closing the
window); 120 sweeps minus 1 sweep is what drawing 119 sweeps costs, and the
ratio of those two differences is the window's share of the drawing.

  bench/full_run_overhead.py BUILD_DIR
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import harness  # noqa: E402


def median_ms(run, times):
    samples = []
    for _ in range(times):
        started = time.monotonic()
        run()
        samples.append((time.monotonic() - started) * 1000)
    return statistics.median(samples)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    runs = int(os.environ.get("RUNS", "7"))
    arcdemo = os.path.join(build, "app", "arcdemo")
    render = os.path.join(build, "app", "arcdemo-render")
    x = harness.XServer()
    scratch = harness.scratch_directory()
    png = os.path.join(scratch.name, "picture.png")

    def headless(sweeps):
        subprocess.run([render, "--sweeps", str(sweeps), "-o", png], check=True)

    def window(sweeps):
        terminal = harness.Terminal()
        try:
            if sweeps == 1:
                terminal.type(b"k")  # waiting before the start: ends after sweep 1
            env = harness.base_environment(**x.env(), ARCDEMO_SCALE="1",
                                           SDL_RENDER_DRIVER=os.environ.get("SDL_RENDER_DRIVER"))
            process = terminal.start([arcdemo], env, stderr=subprocess.DEVNULL)
            status = harness.wait(process, 120)
            if status != 0:
                raise RuntimeError(f"arcdemo ended with {status}")
        finally:
            terminal.close()

    try:
        window(1)  # the X server's first client pays for its fonts and so on
        figures = {
            "headless, 1 sweep": median_ms(lambda: headless(1), runs),
            "headless, 120 sweeps": median_ms(lambda: headless(120), runs),
            "window, 1 sweep": median_ms(lambda: window(1), runs),
            "window, 120 sweeps": median_ms(lambda: window(120), runs),
        }
    finally:
        x.stop()
        scratch.cleanup()
    for name, ms in figures.items():
        print(f"{name:22} {ms:8.1f} ms (median of {runs})")
    headless_drawing = figures["headless, 120 sweeps"] - figures["headless, 1 sweep"]
    window_drawing = figures["window, 120 sweeps"] - figures["window, 1 sweep"]
    fixed = figures["window, 1 sweep"] - figures["headless, 1 sweep"]
    print(f"drawing 119 sweeps: headless {headless_drawing:.1f} ms, window {window_drawing:.1f} ms")
    print(f"fixed cost of the window (start, open, close): {fixed:.1f} ms")
    if headless_drawing > 0:
        print(f"window / headless, drawing only: {window_drawing / headless_drawing:.2f}")
    bound = 1.3 * figures["headless, 120 sweeps"] + fixed
    print(f"full window run {figures['window, 120 sweeps']:.1f} ms against the bound "
          f"1.3 x headless + fixed = {bound:.1f} ms")


if __name__ == "__main__":
    main()
