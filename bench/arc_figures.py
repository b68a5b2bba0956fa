#!/usr/bin/env python3
"""The arc benchmark's figures from one sitting: arc_bench run ROUNDS times
(default 9), each benchmark's median time, and the ratios of the medians.

  bench/arc_figures.py ARC_BENCH [--against OTHER_ARC_BENCH] [--rounds N]
                       [--core C] [--filter REGEX]

--against runs a second build of arc_bench (the commit before a change, say)
in the same sitting, the two alternated round by round, and prints each
benchmark's median in both and their ratio. --core pins every run to one
processor with taskset, so that both builds see the same core. The default
filter leaves out nothing; the walk alone takes about a third of a second
an iteration.
"""

import argparse
import json
import os
import statistics
import subprocess
import tempfile

RATIOS = [
    ("BM_Scene/walk", "BM_Scene/fast", "walk / fast path"),
    ("BM_Scene/fast", "BM_LimitPositions", "fast path / limit positions alone"),
    ("BM_SceneLeastWork", "BM_LimitPositions", "least work / limit positions alone"),
    ("BM_Scene/fast", "BM_SceneLeastWork", "fast path / least work"),
    ("BM_Scene/fast_software", "BM_Scene/fast", "fast path, software / x87 engine"),
]


def one_run(arc_bench, core, pattern, min_time):
    """Milliseconds per iteration of each benchmark, from one run."""
    # arc_bench's own console report goes to standard output, the JSON to a file.
    with tempfile.TemporaryDirectory() as directory:
        out = os.path.join(directory, "report.json")
        command = [arc_bench, f"--benchmark_out={out}", "--benchmark_out_format=json",
                   "--benchmark_time_unit=ms"]
        if pattern:
            command.append(f"--benchmark_filter={pattern}")
        if min_time:
            command.append(f"--benchmark_min_time={min_time}")
        if core is not None:
            command = ["taskset", "-c", str(core)] + command
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as report_file:
            report = json.load(report_file)
    times = {}
    for run in report["benchmarks"]:
        if run.get("error_occurred"):
            raise SystemExit(f"{arc_bench}: {run['name']}: {run.get('error_message')}")
        times[run["name"]] = run["real_time"]
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("arc_bench")
    parser.add_argument("--against")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--core", type=int)
    parser.add_argument("--filter", default="")
    parser.add_argument("--min-time", help="arc_bench's --benchmark_min_time, in seconds")
    args = parser.parse_args()

    builds = [args.arc_bench] + ([args.against] if args.against else [])
    samples = {build: {} for build in builds}
    for _ in range(args.rounds):
        for build in builds:
            for name, ms in one_run(build, args.core, args.filter, args.min_time).items():
                samples[build].setdefault(name, []).append(ms)
    medians = {b: {n: statistics.median(t) for n, t in s.items()} for b, s in samples.items()}
    bests = {b: {n: min(t) for n, t in s.items()} for b, s in samples.items()}

    pinned = f", core {args.core}" if args.core is not None else ""
    print(f"medians of {args.rounds} runs in one sitting{pinned} (ms per iteration)")
    mine = medians[args.arc_bench]
    mine_best = bests[args.arc_bench]
    if args.against:
        other = medians[args.against]
        other_best = bests[args.against]
        print(f"  {'benchmark':22} {'this':>9} {'against':>9} {'this/against':>13}"
              f"   {'best: this':>10} {'against':>9} {'ratio':>6}")
        for name, ms in mine.items():
            if name in other:
                print(f"  {name:22} {ms:9.3f} {other[name]:9.3f} {ms / other[name]:13.3f}"
                      f"   {mine_best[name]:10.3f} {other_best[name]:9.3f}"
                      f" {mine_best[name] / other_best[name]:6.3f}")
    else:
        print(f"  {'benchmark':22} {'median':>9} {'best':>9}")
        for name, ms in mine.items():
            print(f"  {name:22} {ms:9.3f} {mine_best[name]:9.3f}")
    print("ratios of the medians:")
    for over, under, label in RATIOS:
        if over in mine and under in mine:
            print(f"  {label:36} {mine[over] / mine[under]:6.2f}")


if __name__ == "__main__":
    main()
