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
FLOOR_EMPTY_NAMELESS = "floor: nameless file, link"
FLOOR_REPLACE = ("floor: truncate and rewrite", "floor: rename over", "floor: unlink, create",
                 "floor: unlink, rename", "floor: unlink, link nameless file")
QUILLPRESS = "quillpress-cli compile"
QUILLPRESS_UNLINK_RENAME = "quillpress-cli compile, unlink then rename"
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
    """For wall time: the median of the per-round ratios a/b (each round runs a and b side by
    side) with their min and max, then the ratio of the overall medians. For CPU time, whose
    figures are per round too: the ratio of the medians."""
    if a not in runs or b not in runs:
        return "-"
    whole = med(runs[a][key]) / med(runs[b][key])
    if key == "wall":
        per_round = [x / y for x, y in zip(runs[a]["rounds"], runs[b]["rounds"])]
        return f"{med(per_round):.2f} ({min(per_round):.2f}-{max(per_round):.2f}); {whole:.2f}"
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
    lines.append("| ratio | wall: per-round median (min-max); of medians / CPU: of medians | target |")
    lines.append("|---|---:|---:|")
    lines.append(f"| empty folder: Quillpress / floor (create), wall | {ratio_text(empty, QUILLPRESS, FLOOR_EMPTY)}"
                 " | at most 1.25 |")
    if fastest:
        lines.append(f"| previous output: Quillpress / floor's fastest ({fastest}), wall | "
                     f"{ratio_text(replace, QUILLPRESS, fastest)} | at most 2 |")
        for name, label in ((QUILLPRESS_UNLINK_RENAME, "unlink then rename"), (QUILLPRESS_RENAME_OVER, "rename over")):
            lines.append(f"| previous output: Quillpress, {label} / floor's fastest, wall | "
                         f"{ratio_text(replace, name, fastest)} | - |")
    lines.append(f"| previous output: Quillpress, rename over / unlink then rename, wall | "
                 f"{ratio_text(replace, QUILLPRESS_RENAME_OVER, QUILLPRESS_UNLINK_RENAME)} | - |")
    lines.append(f"| empty folder: Quillpress / floor (nameless file, link), wall | "
                 f"{ratio_text(empty, QUILLPRESS, FLOOR_EMPTY_NAMELESS)} | - |")
    lines.append(f"| previous output: Quillpress / floor (unlink, link nameless file), wall | "
                 f"{ratio_text(replace, QUILLPRESS, FLOOR_REPLACE[-1])} | - |")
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
