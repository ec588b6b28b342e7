#!/usr/bin/env python3
"""Turns the JSON files that hyperfine exported in the rounds of one benchmark run into the
table of docs/speed.md: per command the median, min and max wall time and the median CPU time
(user + system) over all runs of all rounds, the ratios that the targets speak of, each taken
between figures of the same run, and the peak resident memory of the compiles. Prints the
table in Markdown and writes the same figures as CSV files into the folder: commands.csv,
ratios.csv and memory.csv.

usage: summarize.py RESULTS_FOLDER
The folder holds round-*-empty.json, round-*-changed.json (into a folder holding a previous
output whose every page differs) and round-*-same.json (into one holding the same output);
unchanged.tsv, what an unchanged re-compile changed ("names", "changed", "bytes", a tab between
name and number); and peak-rss.tsv if memory was
measured: one line per run, the command's label, a tab, its peak resident memory in KB; and
window-compile.tsv if the desktop program's compile was timed: one line per compile, "window" or
"console", a tab, its seconds, the two alternating, one pair a round; and load.tsv, the machine's
load during the rounds: "loadavg" lines (the load average before each round), then "busy" and
"steal" (per cent of all processors' time over the rounds) and "cores".
"""
import csv
import os
import statistics
import sys

from common import load_text, read_load, read_memory, rounds_of

FLOOR_EMPTY = "floor: create"
FLOOR_EMPTY_NAMELESS = "floor: nameless file, link"
# The floors of a compile into an empty folder on one to eight threads (the fastest counts), and
# of an unchanged re-compile: opening, reading and comparing every file already there.
FLOOR_CREATE_ALL = ("floor: create",) + tuple(f"floor: create, {n} threads" for n in (2, 3, 4, 8))
FLOOR_MODERN_ALL = ("floor: create, modern pages",) + tuple(
    f"floor: create, modern pages, {n} threads" for n in (2, 3, 4, 8))
FLOOR_COMPARE_ALL = ("floor: read and compare",) + tuple(f"floor: read and compare, {n} threads"
                                                         for n in (2, 3, 4, 8))
FLOOR_REPLACE = ("floor: truncate and rewrite", "floor: rename over", "floor: unlink, create",
                 "floor: unlink, rename", "floor: unlink, link nameless file", "floor: exchange",
                 "floor: nameless file, exchange")
# The ways that never leave a name without a whole file.
FLOOR_SAFE = ("floor: rename over", "floor: exchange", "floor: nameless file, exchange")
QUILLPRESS = "quillpress-cli compile"
QUILLPRESS_10X = "quillpress-cli compile, 10x translation"
QUILLPRESS_NAMED = "quillpress-cli compile, named temporary file"
QUILLPRESS_MODERN = "quillpress-cli compile --modern"
FLOOR_EMPTY_MODERN = "floor: create, modern pages"
QUILLPRESS_RENAME_OVER = "quillpress-cli compile, rename over"
HUGO = "hugo"


def load(folder, case):
    """command name -> {"wall": [every run], "cpu": [each round], "rounds": [median wall of each round]}"""
    return rounds_of(folder, f"round-*-{case}.json")


def load_window(folder):
    """"window"/"console" -> {"wall": [each round], "rounds": [each round]}; empty when not measured."""
    runs = {}
    path = os.path.join(folder, "window-compile.tsv")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.strip():
                    name, seconds = line.split("\t")
                    r = runs.setdefault(name, {"wall": [], "rounds": []})
                    r["wall"].append(float(seconds))
                    r["rounds"].append(float(seconds))
    return runs


def load_unchanged(folder):
    """"names"/"changed"/"bytes" -> number; empty when not measured."""
    figures = {}
    path = os.path.join(folder, "unchanged.tsv")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.strip():
                    key, value = line.split("\t")
                    figures[key] = int(value)
    return figures


def fastest_of(runs, names):
    return min((n for n in names if n in runs), key=lambda n: med(runs[n]["wall"]), default=None)


def med(values):
    return statistics.median(values)


def ratio(runs, a, b, key="wall"):
    """For wall time: the per-round ratios a/b (each round runs a and b side by side) and the
    ratio of the overall medians. For CPU time, whose figures are per round too: the ratio of
    the medians only. None when a command is missing."""
    if a not in runs or b not in runs:
        return None
    whole = med(runs[a][key]) / med(runs[b][key])
    per_round = None
    if key == "wall":
        per_round = [x / y for x, y in zip(runs[a]["rounds"], runs[b]["rounds"])]
    return {"per_round": per_round, "whole": whole}


def ratio_text(r):
    if r is None:
        return "-"
    if r["per_round"] is None:
        return f"{r['whole']:.2f}"
    p = r["per_round"]
    return f"{med(p):.2f} ({min(p):.2f}-{max(p):.2f}); {r['whole']:.2f}"


def measured(r):
    """The figure a target is held to: the per-round median where there is one."""
    return med(r["per_round"]) if r["per_round"] is not None else r["whole"]


def met(value, target):
    """yes/no for a target of the form "at most X", "at least X" or "under X [unit]"; "-" for
    none."""
    words = target.split()
    if value is None or len(words) < 2:
        return "-"
    if words[:2] == ["at", "most"]:
        return "yes" if value <= float(words[2]) else "no"
    if words[:2] == ["at", "least"]:
        return "yes" if value >= float(words[2]) else "no"
    if words[0] == "under":
        return "yes" if value < float(words[1]) else "no"
    return "-"


def table(case, key, runs, lines, rows):
    lines.append(f"| {case} | runs | wall median (min-max) s | CPU median s |")
    lines.append("|---|---:|---:|---:|")
    for name, r in runs.items():
        lines.append(f"| {name} | {len(r['wall'])} | {med(r['wall']):.3f} ({min(r['wall']):.3f}-"
                     f"{max(r['wall']):.3f}) | {med(r['cpu']):.3f} |")
        rows.append([key, name, len(r["wall"]), f"{med(r['wall']):.4f}", f"{min(r['wall']):.4f}",
                     f"{max(r['wall']):.4f}", f"{med(r['cpu']):.4f}"])
    lines.append("")


def write_csv(path, header, rows):
    with open(path, "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(header)
        out.writerows(rows)


MEMORY_TARGET_MB = 32


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    empty = load(folder, "empty")
    changed = load(folder, "changed")
    same = load(folder, "same")
    unchanged = load_unchanged(folder)
    memory = read_memory(os.path.join(folder, "peak-rss.tsv"))
    window = load_window(folder)
    lines = [load_text(read_load(os.path.join(folder, "load.tsv"))), ""]
    command_rows = []
    table("Into an empty folder", "empty folder", empty, lines, command_rows)
    table("Into a folder holding the previous output, every page changed", "previous output", changed, lines,
          command_rows)
    table("Into a folder holding the same output (an unchanged re-compile)", "same output", same, lines,
          command_rows)

    ratios = []  # (label, ratio or None, target)
    fastest = fastest_of(changed, FLOOR_REPLACE)
    safest = fastest_of(changed, FLOOR_SAFE)
    # The honest floors first: what the compile must do, done on the thread count that does it
    # fastest in this run.
    best_create = fastest_of(empty, FLOOR_CREATE_ALL)
    if best_create:
        ratios.append((f"empty folder: Quillpress / the fastest create floor of 1-8 threads ({best_create}), wall",
                       ratio(empty, QUILLPRESS, best_create), "at most 1.1"))
    best_modern = fastest_of(empty, FLOOR_MODERN_ALL)
    if QUILLPRESS_MODERN in empty and best_modern:
        ratios.append((f"empty folder: Quillpress, modern pages / the fastest create floor of 1-8 threads "
                       f"writing the same bytes ({best_modern}), wall",
                       ratio(empty, QUILLPRESS_MODERN, best_modern), "at most 1.1"))
    best_compare = fastest_of(same, FLOOR_COMPARE_ALL)
    if best_compare:
        ratios.append((f"same output: Quillpress / the fastest read-and-compare floor of 1-8 threads "
                       f"({best_compare}), wall", ratio(same, QUILLPRESS, best_compare), "at most 1.2"))
        if "floor: read and compare" in same:
            ratios.append(("same output: Quillpress / floor: read and compare (one thread), wall",
                           ratio(same, QUILLPRESS, "floor: read and compare"), "-"))
    ratios.append(("empty folder: Quillpress / floor (create, one thread), wall",
                   ratio(empty, QUILLPRESS, FLOOR_EMPTY), "at most 1.25"))
    if safest:
        ratios.append((f"previous output: Quillpress / the cheapest floor that never leaves a name empty "
                       f"({safest}), wall", ratio(changed, QUILLPRESS, safest), "at most 1.5"))
        for name, label in ((QUILLPRESS_NAMED, "named temporary file"), (QUILLPRESS_RENAME_OVER, "rename over")):
            ratios.append((f"previous output: Quillpress, {label} / the same floor, wall",
                           ratio(changed, name, safest), "-"))
    if fastest:
        ratios.append((f"previous output: Quillpress / floor's fastest of all ways ({fastest}), wall",
                       ratio(changed, QUILLPRESS, fastest), "at most 2"))
    ratios.append(("previous output: Quillpress, rename over / Quillpress, wall",
                   ratio(changed, QUILLPRESS_RENAME_OVER, QUILLPRESS), "-"))
    # What a compile that did not compare would pay: rewriting every file.
    for floor in ("floor: unlink, create", "floor: truncate and rewrite"):
        if floor in same:
            ratios.append((f"same output: Quillpress / a floor rewriting every file ({floor}), wall",
                           ratio(same, QUILLPRESS, floor), "-"))
    ratios.append(("empty folder: Quillpress / floor (nameless file, link), wall",
                   ratio(empty, QUILLPRESS, FLOOR_EMPTY_NAMELESS), "-"))
    if QUILLPRESS_MODERN in empty and FLOOR_EMPTY_MODERN in empty:
        ratios.append(("empty folder: Quillpress, modern pages / floor (create, one thread) writing the same "
                       "bytes, wall", ratio(empty, QUILLPRESS_MODERN, FLOOR_EMPTY_MODERN), "at most 1.3"))
    if QUILLPRESS_10X in empty:
        ratios.append(("empty folder: Quillpress, 10x translation / KJV, wall", ratio(empty, QUILLPRESS_10X, QUILLPRESS),
                       "at most 11"))
    ratios.append(("empty folder: Hugo / Quillpress, wall", ratio(empty, HUGO, QUILLPRESS), "at least 10"))
    ratios.append(("empty folder: Hugo / Quillpress, CPU", ratio(empty, HUGO, QUILLPRESS, "cpu"), "at least 30"))
    # What the disk leaves: a compile cannot beat the floor, so these bound the two above.
    ratios.append(("empty folder: Hugo / floor (create), wall", ratio(empty, HUGO, FLOOR_EMPTY), "-"))
    if best_create:
        ratios.append((f"empty folder: Hugo / the fastest create floor ({best_create}), wall",
                       ratio(empty, HUGO, best_create), "-"))
    ratios.append(("empty folder: Hugo / floor (create), CPU", ratio(empty, HUGO, FLOOR_EMPTY, "cpu"), "-"))
    if HUGO in same:
        ratios.append(("same output: Hugo / Quillpress, wall", ratio(same, HUGO, QUILLPRESS), "-"))
        ratios.append(("same output: Hugo / Quillpress, CPU", ratio(same, HUGO, QUILLPRESS, "cpu"), "-"))

    if window:
        ratios.append(("one process, start-up left out: a compile pressed in the window / the same compile "
                       "through the console toolkit, wall", ratio(window, "window", "console"), "at most 1.5"))

    lines.append("| ratio | wall: per-round median (min-max); of medians / CPU: of medians | target | met |")
    lines.append("|---|---:|---:|---|")
    ratio_rows = []
    for label, r, target in ratios:
        verdict = met(measured(r) if r else None, target)
        lines.append(f"| {label} | {ratio_text(r)} | {target} | {verdict} |")
        p = r["per_round"] if r else None
        ratio_rows.append([label, f"{med(p):.3f}" if p else "", f"{min(p):.3f}" if p else "",
                           f"{max(p):.3f}" if p else "", f"{r['whole']:.3f}" if r else "", target, verdict])

    if window:
        lines.append("")
        lines.append("| one process, start-up left out | runs | wall median (min-max) s |")
        lines.append("|---|---:|---:|")
        for name, label in (("window", "a compile pressed in the main window (Qt, offscreen)"),
                            ("console", "the same compile through the console toolkit, as quillpress-cli")):
            w = window.get(name, {"wall": []})["wall"]
            if w:
                lines.append(f"| {label} | {len(w)} | {med(w):.3f} ({min(w):.3f}-{max(w):.3f}) |")

    if unchanged:
        lines.append("")
        lines.append("| an unchanged re-compile of the KJV | names | replaced or written | page bytes written | "
                     "target | met |")
        lines.append("|---|---:|---:|---:|---:|---|")
        verdict = "yes" if unchanged.get("changed", 1) == 0 and unchanged.get("bytes", 1) == 0 else "no"
        lines.append(f"| inode, size, modification and change time of every name, before and after | "
                     f"{unchanged.get('names', 0)} | {unchanged.get('changed', 0)} | {unchanged.get('bytes', 0)} | "
                     f"0 | {verdict} |")

    memory_rows = []
    if memory:
        target = f"under {MEMORY_TARGET_MB} MB"
        lines.append("")
        lines.append("| peak resident memory | runs | max MB | min-max KB | target | met |")
        lines.append("|---|---:|---:|---:|---:|---|")
        for label, kb in memory.items():
            verdict = met(max(kb) / 1024, target)
            lines.append(f"| {label} | {len(kb)} | {max(kb) / 1024:.1f} | {min(kb)}-{max(kb)} | {target} | {verdict} |")
            memory_rows.append([label, len(kb), max(kb), min(kb), f"{max(kb) / 1024:.1f}", target, verdict])
    print("\n".join(lines))

    write_csv(os.path.join(folder, "commands.csv"),
              ["case", "command", "runs", "wall_median_s", "wall_min_s", "wall_max_s", "cpu_median_s"], command_rows)
    write_csv(os.path.join(folder, "ratios.csv"),
              ["ratio", "per_round_median", "per_round_min", "per_round_max", "of_medians", "target", "met"],
              ratio_rows)
    write_csv(os.path.join(folder, "memory.csv"),
              ["command", "runs", "peak_rss_max_kb", "peak_rss_min_kb", "peak_rss_max_mb", "target", "met"],
              memory_rows)


if __name__ == "__main__":
    main()
