#!/usr/bin/env python3
"""Turns the rounds of bench/threads.sh into its table: per combination of reading and page
threads, into an empty folder and into one holding the same output, the median, min and max wall
time, the median CPU time (user + system), and the wall time against the engine's own choice
(the median of the per-round ratios, each round timing both side by side, with its min and max).
Prints Markdown and writes threads.csv into the folder.

usage: summarize_threads.py RESULTS_FOLDER
The folder holds threads-round-*-empty.json and threads-round-*-same.json (hyperfine's JSON) and
threads-load.tsv ("loadavg" lines, one before each round, then "busy", "steal" and "cores").
"""
import csv
import os
import statistics
import sys

from common import load_text, read_load, rounds_of

DEFAULT = "the engine's choice"
CASES = (("empty", "into an empty folder"), ("same", "an unchanged re-compile"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    m = statistics.median
    lines = [load_text(read_load(os.path.join(folder, "threads-load.tsv"))), ""]
    rows = []
    for case, label in CASES:
        runs = rounds_of(folder, f"threads-round-*-{case}.json")
        if not runs:
            continue
        lines.append(f"| KJV, {label} | runs | wall median (min-max) s | CPU median s | "
                     f"wall / the engine's choice: per-round median (min-max) |")
        lines.append("|---|---:|---:|---:|---:|")
        default = runs.get(DEFAULT)
        for name, r in runs.items():
            against = "-"
            if default and name != DEFAULT:
                p = [a / b for a, b in zip(r["rounds"], default["rounds"])]
                against = f"{m(p):.2f} ({min(p):.2f}-{max(p):.2f})"
            w = r["wall"]
            lines.append(f"| {name} | {len(w)} | {m(w):.4f} ({min(w):.4f}-{max(w):.4f}) | {m(r['cpu']):.4f} | "
                         f"{against} |")
            rows.append([case, name, len(w), f"{m(w):.5f}", f"{min(w):.5f}", f"{max(w):.5f}",
                         f"{m(r['cpu']):.5f}", against])
        lines.append("")
    print("\n".join(lines))
    with open(os.path.join(folder, "threads.csv"), "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["case", "threads", "runs", "wall_median_s", "wall_min_s", "wall_max_s", "cpu_median_s",
                      "wall_against_default"])
        out.writerows(rows)


if __name__ == "__main__":
    main()
