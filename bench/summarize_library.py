#!/usr/bin/env python3
"""Turns the rounds of the library benchmark (bench/library.sh) into its table: the library's
throughput against the floor writing the same files on as many threads, how the time per page
changes from half the library to the whole, and the peak resident memory of one translation,
half the library and the whole. Each ratio of times is taken within a round, where the
commands ran side by side; the table gives the median of the rounds, min and max in brackets.
Prints the table in Markdown and writes library-ratios.csv and library-memory.csv.

usage: summarize_library.py RESULTS_FOLDER PAGES PAGES_OF_HALF
The folder holds library-round-*.json (hyperfine), library-rss.tsv (label, tab, KB) and
library-load.tsv ("loadavg", tab, the load average before each round).
The floors write files of the library's names and sizes from one small buffer, so that none maps
or reads the library's bytes inside its timing.
"""
import csv
import os
import sys

from common import load_text, read_load, read_memory, rounds_of, spread

ALL = "quillpress-cli compile --all-bibles"
HALF = "quillpress-cli compile --all-bibles, half the library"
FLOOR = "floor: create, all threads, a folder each"
FLOOR_FILES = "floor: create, all threads, a file each"
SAME = "quillpress-cli compile --all-bibles, unchanged re-run"
FLOOR_NAMELESS = "floor: nameless file linked in, all threads, a folder each"


def memory(folder):
    """label -> the highest peak resident memory of its runs, KB"""
    return {label: max(kb) for label, kb in read_memory(os.path.join(folder, "library-rss.tsv")).items()}


def main():
    folder, pages, pages_half = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    t = {name: r["rounds"] for name, r in rounds_of(folder, "library-round-*.json").items()}
    peaks = memory(folder)
    throughput = spread([f / a for f, a in zip(t[FLOOR], t[ALL])])
    safe_throughput = spread([f / a for f, a in zip(t[FLOOR_NAMELESS], t[ALL])])
    per_page = spread([(a / pages) / (h / pages_half) for a, h in zip(t[ALL], t[HALF])])
    mem_ratio = peaks["the library"] / peaks["half the library"]
    rows = [
        ("the library's throughput / the floor's creating files of the same names and sizes, on as many "
         "threads as cores, a folder each (floor time / library time)",
         throughput, "at least 0.95", throughput[0] >= 0.95),
        ("the library's throughput / the floor's that never shows a half-written page (each file "
         "written nameless and linked in), on as many threads as cores",
         safe_throughput, "at least 0.8", safe_throughput[0] >= 0.8),
        ("time per page, the whole library / half of it", per_page, "at most 1.1", per_page[0] <= 1.1),
    ]
    print(load_text(read_load(os.path.join(folder, "library-load.tsv"))))
    print()
    print("| ratio | measured | target | met |")
    print("|---|---:|---:|---|")
    for label, (m, lo, hi), target, met in rows:
        print(f"| {label} | {m:.2f} ({lo:.2f}-{hi:.2f}) | {target} | {'yes' if met else 'no'} |")
    print(f"| peak memory, the whole library / half of it | {mem_ratio:.2f} | at most 1.1 | "
          f"{'yes' if mem_ratio <= 1.1 else 'no'} |")
    print()
    print("| command | median wall time, s (min-max) | pages per second |")
    print("|---|---:|---:|")
    for name, count in ((ALL, pages), (HALF, pages_half), (FLOOR, pages), (FLOOR_NAMELESS, pages),
                        (FLOOR_FILES, pages), (SAME, pages)):
        if name not in t:
            continue
        m, lo, hi = spread(t[name])
        print(f"| {name} | {m:.2f} ({lo:.2f}-{hi:.2f}) | {count / m:,.0f} |")
    print()
    print("| peak resident memory | MB |")
    print("|---|---:|")
    for label, kb in peaks.items():
        print(f"| {label} | {kb / 1024:.1f} |")

    with open(os.path.join(folder, "library-ratios.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["ratio", "median", "min", "max", "target", "met"])
        for label, (m, lo, hi), target, met in rows:
            w.writerow([label, f"{m:.3f}", f"{lo:.3f}", f"{hi:.3f}", target, met])
        w.writerow(["peak memory, the whole library / half of it", f"{mem_ratio:.3f}", "", "", "at most 1.1",
                    mem_ratio <= 1.1])
    with open(os.path.join(folder, "library-memory.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["run", "peak KB"])
        for label, kb in peaks.items():
            w.writerow([label, kb])


if __name__ == "__main__":
    main()
