#!/usr/bin/python3
"""The page's size and speed beside the native renderer's, in one sitting.

  bench/web_timing.py [PAGE_DIR [ARCDEMO_RENDER]]   (defaults: build/web/app,
                                                     build/release/app/arcdemo-render)

Prints the page's size as served and compressed, then the medians of a few
runs: in headless Chromium, from the start of the page's load to the first
poll (the picture after sweep 1) and to the end of an unpaced run; natively,
arcdemo-render from start to the PNG of sweep 1 and of the whole run, on
the software engine (the page's) and on the x87.
Debian's /usr/bin/python3 has selenium.
"""

import gzip
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/platform/web"))
from page_driver import browser, serve, wait_for_state  # noqa: E402

RUNS = 5


def page_times(page_dir):
    sweep_1, end = [], []
    with serve(page_dir) as base, browser(800, 600) as driver:
        for _ in range(RUNS):
            driver.get(base + "/index.html?sweep_ms=0")
            wait_for_state(driver, "ended", timeout=120)
            marks = driver.execute_script(
                "return ['arcdemo-sweep-1', 'arcdemo-end'].map("
                "n => performance.getEntriesByName(n)[0].startTime)")
            sweep_1.append(marks[0])
            end.append(marks[1])
    return statistics.median(sweep_1), statistics.median(end)


def native_times(render, arithmetic):
    times = {}
    with tempfile.TemporaryDirectory() as folder:
        for sweeps in (1, 120):
            samples = []
            for _ in range(RUNS):
                start = time.perf_counter()
                subprocess.run([render, "--sweeps", str(sweeps), "--arithmetic", arithmetic,
                                "--output", str(Path(folder) / "picture.png")], check=True)
                samples.append((time.perf_counter() - start) * 1000)
            times[sweeps] = statistics.median(samples)
    return times[1], times[120]


def main():
    page_dir = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build/web/app")
    render = sys.argv[2] if len(sys.argv) > 2 else str(ROOT / "build/release/app/arcdemo-render")
    page = (page_dir / "index.html").read_bytes()
    print(f"page index.html: {len(page):,} bytes, {len(gzip.compress(page, 9)):,} gzip -9")
    web_1, web_end = page_times(page_dir)
    print(f"medians of {RUNS} runs                    sweep 1     whole run")
    print(f"page, headless Chromium (software) {web_1:8.1f} ms  {web_end:8.1f} ms"
          "   from the start of the load")
    for arithmetic in ("software", "hardware"):
        native_1, native_end = native_times(render, arithmetic)
        print(f"arcdemo-render, native {arithmetic:>8}  {native_1:8.1f} ms  {native_end:8.1f} ms"
              "   process start to PNG written")
        print(f"  page / this                      {web_1 / native_1:8.1f}     "
              f"{web_end / native_end:8.1f}")


if __name__ == "__main__":
    main()
