#!/usr/bin/env python3
"""Turns the JSON files that hyperfine exported in the rounds of one benchmark run into the
table of docs/speed.md: per command the median, min and max wall time and the median CPU time
(user + system) over all runs of all rounds, and the ratios that the targets speak of, each
taken between figures of the same run.

usage: summarize.py RESULTS_FOLDER
The folder holds round-*-empty.json and round-*-replace.json.
"""
import glob
import json
import os
import statistics
import sys

FLOOR_EMPTY = "floor: create"
FLOOR_REPLACE = ("floor: truncate and rewrite", "floor: rename over", "floor: unlink, create",
                 "floor: unlink, rename")
QUILLPRESS = "quillpress-cli compile"
QUILLPRESS_RENAME_OVER = "quillpress-cli compile, rename over"
HUGO = "hugo"


def load(folder, case):
    """command name -> {"wall": [every run], "cpu": [each round], "rounds": [median wall of each round]}"""
    runs = {}
    for path in sorted(glob.glob(os.path.join(folder, f"round-*-{case}.json"))):
        with open(path) as f:
            for result in json.load(f)["results"]:
                r = runs.setdefault(result["command"], {"wall": [], "cpu": [], "rounds": []})
                r["wall"] += result["times"]
                # hyperfine gives the mean user and system time of a round's runs; with one run
                # a round (the default) that is the run's own figure.
                r["cpu"].append(result["user"] + result["system"])
                r["rounds"].append(statistics.median(result["times"]))
    return runs


def med(values):
    return statistics.median(values)


def ratio_text(runs, a, b, key="wall"):
    """Ratio of medians a/b, and the spread of the per-round ratios."""
    if a not in runs or b not in runs:
        return "-"
    whole = med(runs[a][key]) / med(runs[b][key])
    if key == "wall":
        per_round = [x / y for x, y in zip(runs[a]["rounds"], runs[b]["rounds"])]
        if len(per_round) > 1:
            return f"{whole:.2f} ({min(per_round):.2f}-{max(per_round):.2f})"
    return f"{whole:.2f}"


def table(case, runs, lines):
    lines.append(f"| {case} | runs | wall median (min-max) s | CPU median s |")
    lines.append("|---|---:|---:|---:|")
    for name, r in runs.items():
        lines.append(f"| {name} | {len(r['wall'])} | {med(r['wall']):.3f} ({min(r['wall']):.3f}-"
                     f"{max(r['wall']):.3f}) | {med(r['cpu']):.3f} |")
    lines.append("")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    empty = load(folder, "empty")
    replace = load(folder, "replace")
    lines = []
    table("Into an empty folder", empty, lines)
    table("Into a folder holding the previous output", replace, lines)

    fastest = min((n for n in FLOOR_REPLACE if n in replace), key=lambda n: med(replace[n]["wall"]),
                  default=None)
    lines.append("| ratio (per-round spread) | measured | target |")
    lines.append("|---|---:|---:|")
    lines.append(f"| empty folder: Quillpress / floor (create), wall | {ratio_text(empty, QUILLPRESS, FLOOR_EMPTY)}"
                 " | at most 1.25 |")
    if fastest:
        lines.append(f"| previous output: Quillpress / floor's fastest ({fastest}), wall | "
                     f"{ratio_text(replace, QUILLPRESS, fastest)} | at most 2 |")
        lines.append(f"| previous output: Quillpress, rename over / floor's fastest, wall | "
                     f"{ratio_text(replace, QUILLPRESS_RENAME_OVER, fastest)} | - |")
    lines.append(f"| previous output: Quillpress, rename over / unlink then rename, wall | "
                 f"{ratio_text(replace, QUILLPRESS_RENAME_OVER, QUILLPRESS)} | - |")
    lines.append(f"| empty folder: Hugo / Quillpress, wall | {ratio_text(empty, HUGO, QUILLPRESS)} | at least 10 |")
    lines.append(f"| empty folder: Hugo / Quillpress, CPU | {ratio_text(empty, HUGO, QUILLPRESS, 'cpu')} |"
                 " at least 30 |")
    if HUGO in replace:
        lines.append(f"| previous output: Hugo / Quillpress, wall | {ratio_text(replace, HUGO, QUILLPRESS)} | - |")
        lines.append(f"| previous output: Hugo / Quillpress, CPU | "
                     f"{ratio_text(replace, HUGO, QUILLPRESS, 'cpu')} | - |")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
