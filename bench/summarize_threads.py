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
import glob
import json
import os
import statistics
import sys

DEFAULT = "the engine's choice"
CASES = (("empty", "into an empty folder"), ("same", "an unchanged re-compile"))


def load(folder, case):
    """command name -> {"wall": [every run], "cpu": [each round], "rounds": [median wall of each round]}"""
    runs = {}
    for path in sorted(glob.glob(os.path.join(folder, f"threads-round-*-{case}.json"))):
        with open(path) as f:
            for result in json.load(f)["results"]:
                r = runs.setdefault(result["command"], {"wall": [], "cpu": [], "rounds": []})
                r["wall"] += result["times"]
                r["cpu"].append(result["user"] + result["system"])
                r["rounds"].append(statistics.median(result["times"]))
    return runs


def load_text(folder):
    path = os.path.join(folder, "threads-load.tsv")
    if not os.path.exists(path):
        return "load: not measured"
    averages, figures = [], {}
    with open(path) as f:
        for line in f:
            if line.strip():
                key, value = line.rstrip("\n").split("\t")
                if key == "loadavg":
                    averages.append(float(value))
                else:
                    figures[key] = float(value)
    if not averages:
        return "load: not measured"
    m = statistics.median
    return (f"load during the rounds: 1-minute load average {m(averages):.1f} ({min(averages):.1f}-"
            f"{max(averages):.1f}) before the {len(averages)} rounds on {figures.get('cores', 0):.0f} cores; "
            f"processors busy {figures.get('busy', 0):.0f} % of the rounds' time (this benchmark's own work "
            f"included), {figures.get('steal', 0):.0f} % taken by the host")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    m = statistics.median
    lines = [load_text(folder), ""]
    rows = []
    for case, label in CASES:
        runs = load(folder, case)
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
