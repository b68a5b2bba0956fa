#!/usr/bin/python3
"""Two builds of the page side by side, in one sitting: their sizes, and in
each browser engine the time from the start of the load to the picture
after sweep 1 (at ?sweep_ms=0), the two pages loaded in turn in one browser
so that the machine's load of the moment weighs on both alike.

  bench/web_page_versus.py BEFORE_DIR AFTER_DIR [LOADS [ENGINE...]]
                                         (default 15 loads each, every engine)

Each folder holds a built index.html (build another commit's page with
`cmake --preset web` in a worktree of its own). Prints the medians, their
ratio after/before, and the quartiles. Debian's /usr/bin/python3 has
selenium and websockets.
"""

import contextlib
import statistics
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/platform/web"))
from page_driver import ENGINES, browser, serve, state  # noqa: E402
from selenium.common.exceptions import TimeoutException, WebDriverException  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SWEEP_1 = ("const m = performance.getEntriesByName('arcdemo-sweep-1')[0];"
           " return m ? m.startTime : null;")


def sweep_1_time(driver, base):
    driver.get(base + "/index.html?sweep_ms=0")
    # WebKitWebDriver may fail a read while the page is still being set up.
    WebDriverWait(driver, 60, poll_frequency=0.02, ignored_exceptions=[WebDriverException]).until(
        lambda d: state(d) == "ended", "the run did not end in 60 s")
    value = driver.execute_script(SWEEP_1)
    if value is None:
        raise RuntimeError(f"{base}: no arcdemo-sweep-1 mark")
    return value


def engine_times(engine, bases, loads):
    """Times to sweep 1 of each page, loaded in turn: A B, B A, A B, ...
    A load that fails (MiniBrowser now and then loses its page, or itself,
    on a busy machine) is said so and made once more in a fresh browser."""
    times = {name: [] for name in bases}
    names = list(bases)
    with contextlib.ExitStack() as stack:
        driver = stack.enter_context(browser(800, 600, engine=engine))

        def timed(name):
            nonlocal driver
            try:
                return sweep_1_time(driver, bases[name])
            except (TimeoutException, WebDriverException) as error:
                print(f"  ({engine}: a load of {name} failed ({type(error).__name__});"
                      " once more in a fresh browser)", flush=True)
                stack.close()
                driver = stack.enter_context(browser(800, 600, engine=engine))
                return sweep_1_time(driver, bases[name])

        for name in names:  # a first load of each, not counted
            timed(name)
        for turn in range(loads):
            for name in (names if turn % 2 == 0 else names[::-1]):
                times[name].append(timed(name))
    return times


def quartiles(samples):
    q = statistics.quantiles(samples, n=4)
    return f"{q[0]:6.1f} .. {q[2]:6.1f}"


def main():
    only = [e for e in ENGINES if e in sys.argv[4:]] or ENGINES
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folders = {"before": Path(sys.argv[1]), "after": Path(sys.argv[2])}
    loads = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    for name, folder in folders.items():
        print(f"{name:<6} {folder / 'index.html'}: "
              f"{(folder / 'index.html').stat().st_size:,} bytes")
    with serve(folders["before"]) as before, serve(folders["after"]) as after:
        bases = {"before": before, "after": after}
        print(f"load to sweep 1, ms, medians of {loads} loads each, alternated"
              "          (quartiles)")
        for engine in only:
            times = engine_times(engine, bases, loads)
            b, a = (statistics.median(times[name]) for name in ("before", "after"))
            print(f"  {engine:<9} before {b:7.1f}  after {a:7.1f}  after/before {a / b:5.2f}"
                  f"   before {quartiles(times['before'])}  after {quartiles(times['after'])}")


if __name__ == "__main__":
    main()
