#!/usr/bin/env python3
"""Turns the runs of bench/library_sync.sh into its table: the library compiled and then synced
against the floor writing the same names and sizes and then synced, per round (the two ran one
after the other, in alternating order), with the part of each run spent before `sync` returned
and after, the pages and bytes a second, the peak resident memory, and the dirty pages at their
highest against the kernel's limit.

usage: summarize_library_sync.py LIBRARY_SYNC_TSV PAGES BYTES BYTES_OF_A_TRANSLATION
"""
import statistics
import sys

from common import averages_text, spread

LIBRARY = "library"
FLOOR = "floor"
NAMES = {LIBRARY: "quillpress-cli compile --all-bibles, then sync",
         FLOOR: "floor: create, all threads, a folder each, then sync"}


def read(path):
    runs = []
    with open(path) as f:
        next(f)
        for line in f:
            r = line.rstrip("\n").split("\t")
            if len(r) < 9:
                continue
            runs.append({"round": int(r[0]), "command": r[1], "before": float(r[2]), "sync": float(r[3]),
                         "rss": int(r[4]), "dirty": int(r[5]), "threshold": int(r[6]),
                         "background": int(r[7]), "load": float(r[8])})
    return runs


def fmt(values, digits=2):
    m, lo, hi = spread(values)
    return f"{m:.{digits}f} ({lo:.{digits}f}-{hi:.{digits}f})"


def main():
    path, pages, size, per_translation = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    runs = read(path)
    by = {name: [r for r in runs if r["command"] == name] for name in NAMES}
    loads = [r["load"] for r in runs]
    print("load: " + averages_text(loads, "runs"))
    print()
    total = {name: {r["round"]: r["before"] + r["sync"] for r in rs} for name, rs in by.items()}
    rounds = sorted(set(total[LIBRARY]) & set(total[FLOOR]))
    ratios = [total[FLOOR][n] / total[LIBRARY][n] for n in rounds]
    print("| ratio | measured | target | met |")
    print("|---|---:|---:|---|")
    print(f"| the library's throughput, then sync / the floor's, then sync (floor time / library time) | "
          f"{fmt(ratios, 2)} | - | - |")
    print()
    print("| command | runs | wall to the end of sync, median s (min-max) | of it before sync | of it in sync "
          "| pages per second | MB per second | peak resident MB |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for name, rs in by.items():
        whole = [r["before"] + r["sync"] for r in rs]
        m = statistics.median(whole)
        print(f"| {NAMES[name]} | {len(rs)} | {fmt(whole)} | {fmt([r['before'] for r in rs])} | "
              f"{fmt([r['sync'] for r in rs])} | {pages / m:,.0f} | {size / m / 1e6:,.0f} | "
              f"{max(r['rss'] for r in rs) / 1024:.1f} |")
    print()
    threshold = statistics.median(r["threshold"] for r in runs) * 1024
    background = statistics.median(r["background"] for r in runs) * 1024
    dirty = {name: max(r["dirty"] for r in rs) * 1024 for name, rs in by.items()}
    print("| the kernel's dirty pages | MB | translations of this size it holds |")
    print("|---|---:|---:|")
    print(f"| limit at which a writer waits for the disk (nr_dirty_threshold) | {threshold / 1e6:,.0f} | "
          f"{threshold / per_translation:,.0f} |")
    print(f"| limit at which writing back starts (nr_dirty_background_threshold) | {background / 1e6:,.0f} | "
          f"{background / per_translation:,.0f} |")
    for name in NAMES:
        print(f"| highest dirty and under write-back during {NAMES[name]} | {dirty[name] / 1e6:,.0f} | - |")


if __name__ == "__main__":
    main()
