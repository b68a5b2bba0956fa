#!/usr/bin/python3
"""The page's size and speed in each browser engine beside the native
renderer's, in one sitting.

  bench/web_timing.py [PAGE_DIR [ARCDEMO_RENDER]]   (defaults: build/web/app,
                                                     build/release/app/arcdemo-render)

Prints the page's size as served and compressed, then the medians of a few
runs: in headless Chromium, headless Firefox ESR and WebKitGTK's MiniBrowser
(on an Xvfb), from the start of the page's load to the first poll (the
picture after sweep 1) and to the end of an unpaced run; natively,
arcdemo-render from start to the PNG of sweep 1 and of the whole run, on
the software engine (the page's) and on the x87. Last, the SHA-256 of the
final picture's RGBA bytes from each engine's canvas and from the native
PNG (decoded by ImageMagick), which agree when every engine draws the same
pixels. Debian's /usr/bin/python3 has selenium and websockets.
"""

import gzip
import hashlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/platform/web"))
from page_driver import ENGINES, browser, canvas_rgba_sha256, serve, wait_for_state  # noqa: E402

RUNS = 5


def page_times(base, engine):
    """Medians of the sweep-1 and end marks, and the final canvas's digest."""
    sweep_1, end = [], []
    with browser(800, 600, engine=engine) as driver:
        for _ in range(RUNS):
            driver.get(base + "/index.html?sweep_ms=0")
            wait_for_state(driver, "ended", timeout=120)
            marks = driver.execute_script(
                "return ['arcdemo-sweep-1', 'arcdemo-end'].map("
                "n => performance.getEntriesByName(n)[0].startTime)")
            sweep_1.append(marks[0])
            end.append(marks[1])
        digest = canvas_rgba_sha256(driver)
    return statistics.median(sweep_1), statistics.median(end), digest


def native_times(render, arithmetic, folder):
    times = {}
    for sweeps in (1, 120):
        samples = []
        for _ in range(RUNS):
            start = time.perf_counter()
            subprocess.run([render, "--sweeps", str(sweeps), "--arithmetic", arithmetic,
                            "--output", str(Path(folder) / "picture.png")], check=True)
            samples.append((time.perf_counter() - start) * 1000)
        times[sweeps] = statistics.median(samples)
    return times[1], times[120]


def png_rgba_sha256(picture):
    convert = shutil.which("convert")
    if convert is None:
        return "(no ImageMagick to decode the PNG)"
    pixels = subprocess.run([convert, str(picture), "-depth", "8", "rgba:-"],
                            check=True, capture_output=True).stdout
    return hashlib.sha256(pixels).hexdigest()


def main():
    page_dir = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build/web/app")
    render = sys.argv[2] if len(sys.argv) > 2 else str(ROOT / "build/release/app/arcdemo-render")
    page = (page_dir / "index.html").read_bytes()
    print(f"page index.html: {len(page):,} bytes, {len(gzip.compress(page, 9)):,} gzip -9")
    with serve(page_dir) as base:
        pages = {engine: page_times(base, engine) for engine in ENGINES}
    with tempfile.TemporaryDirectory() as folder:
        natives = {arithmetic: native_times(render, arithmetic, folder)
                   for arithmetic in ("software", "hardware")}
        native_digest = png_rgba_sha256(Path(folder) / "picture.png")

    print(f"medians of {RUNS} runs                  sweep 1     whole run")
    for engine, (web_1, web_end, _) in pages.items():
        print(f"page in {engine:<8} (software)   {web_1:8.1f} ms  {web_end:8.1f} ms"
              "   from the start of the load")
    for arithmetic, (native_1, native_end) in natives.items():
        print(f"arcdemo-render, native {arithmetic:>8}{native_1:8.1f} ms  {native_end:8.1f} ms"
              "   process start to PNG written")
    for arithmetic, (native_1, native_end) in natives.items():
        print(f"page / native {arithmetic}:")
        for engine, (web_1, web_end, _) in pages.items():
            print(f"  {engine:<30}{web_1 / native_1:8.1f}     {web_end / native_end:8.1f}")
    print("final picture, SHA-256 of its RGBA bytes:")
    for engine, (_, _, digest) in pages.items():
        print(f"  canvas in {engine:<15} {digest}")
    print(f"  arcdemo-render PNG, x87   {native_digest}")


if __name__ == "__main__":
    main()
