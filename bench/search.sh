#!/usr/bin/env bash
# The search benchmark: the KJV compiled as modern pages with and without the search, side by
# side in alternating rounds (hyperfine), and Pagefind (tests/browser/node, the npm package that
# ships its binary) indexing the same compiled site; the bytes of both indexes; an unchanged
# re-compile, timed with and without search and checked to leave every file of the index
# untouched; the floor writing files of the index's names and sizes, for what its files cost
# alone; then bench/search_bench.js runs the queries of the set in headless Chromium against
# a local server: bytes loaded per query, verses (Pagefind: pages) found, time from Enter to the
# count and to the results shown. Run by scripts/bench.sh
# after the KJV's benchmark, or alone once that has built and imported (same environment:
# BENCH_BUILD, BENCH_WORK, BENCH_ROUNDS, BENCH_RUNS). Writes search.md and search-*.json to
# the results folder.
set -euo pipefail

# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

CLI=${BENCH_CLI:-$BUILD/bin/quillpress-cli}
[[ -n ${BENCH_CLI:-} ]] || cmake --build "$BUILD" --target quillpress-cli >/dev/null
FLOOR=$BUILD/bin/quillpress-floor
[[ -x $FLOOR ]] || cmake --build "$BUILD" --target quillpress-floor >/dev/null
NODE_MODULES=$ROOT/tests/browser/node/node_modules
PAGEFIND=$NODE_MODULES/.bin/pagefind
RESULTS=$WORK/results
S=$WORK/search
HOST=$WORK/host
mkdir -p "$RESULTS" "$S"
TEXT_FILE=$(find "$HOST/Bible" -maxdepth 1 -type f -iname '*.txt' | head -n 1)
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
compile() {  # output folder, choices...
    local out=$1
    shift
    "$CLI" compile --host-path "$HOST/" --module-path "$HOST/" --bible KJV --language BOOKS_English.txt \
        --root index.html --long-names --modern --output "$out" "$@"
}

# --- the sites, outside the timing ------------------------------------------------------------
rm -rf "$S/with" "$S/without" "$S/pagefind-site"
compile "$S/with" --search >/dev/null
compile "$S/without" --no-search >/dev/null
cp -r "$S/without" "$S/pagefind-site"
"$PAGEFIND" --site "$S/pagefind-site" --quiet >/dev/null
PAGE_BYTES=$(du -sb --apparent-size --exclude=search --exclude=search.html "$S/with" | cut -f1)
INDEX_BYTES=$(du -sb --apparent-size "$S/with/search" | cut -f1)
INDEX_FILES=$(find "$S/with/search" -type f | wc -l)
SEARCH_PAGE_BYTES=$(stat -c %s "$S/with/search.html")
SCRIPT_BYTES=$(stat -c %s "$S/with/search/search.js")
PAGEFIND_BYTES=$(du -sb --apparent-size "$S/pagefind-site/pagefind" | cut -f1)
PAGEFIND_FILES=$(find "$S/pagefind-site/pagefind" -type f | wc -l)
# What writing the index's files costs alone: the floor writes files of its names and sizes, each
# nameless and linked in as the compile puts it in place, on one thread and on eight in its one
# folder, and on eight with the same files spread over eight folders.
"$FLOOR" sizes "$S/with/search" "$S/index.sizes" >/dev/null
awk 'NR % 2 { name = $0; next } { printf "f%d/%s\n%s\n", (NR / 2) % 8, name, $0 }' "$S/index.sizes" \
    >"$S/index-spread.sizes"

# --- build time: alternating rounds into empty folders ----------------------------------------
for ((round = 1; round <= ROUNDS; round++)); do
    hyperfine -N --style basic --runs "$RUNS" \
        --prepare "rm -rf $S/run-with" --prepare "rm -rf $S/run-without" --prepare "rm -rf $S/pagefind-site/pagefind" \
        --prepare "bash -c 'rm -rf $S/floor && mkdir $S/floor'" --prepare "bash -c 'rm -rf $S/floor && mkdir $S/floor'" \
        --prepare "bash -c 'rm -rf $S/floor && mkdir $S/floor'" \
        -n "compile --modern --search" -n "compile --modern --no-search" -n "pagefind --site (the compiled site)" \
        -n "floor: the index's files, nameless and linked in, one thread" \
        -n "floor: the index's files, nameless and linked in, 8 threads" \
        -n "floor: the index's files spread over 8 folders, nameless and linked in, 8 threads" \
        --export-json "$RESULTS/search-round-$round.json" \
        "$CLI compile --host-path $HOST/ --module-path $HOST/ --bible KJV --language BOOKS_English.txt --root index.html --long-names --modern --search --output $S/run-with" \
        "$CLI compile --host-path $HOST/ --module-path $HOST/ --bible KJV --language BOOKS_English.txt --root index.html --long-names --modern --no-search --output $S/run-without" \
        "$PAGEFIND --site $S/pagefind-site --quiet" \
        "$FLOOR write-sizes $S/index.sizes $S/floor tmpfile-link 1" \
        "$FLOOR write-sizes $S/index.sizes $S/floor tmpfile-link 8" \
        "$FLOOR write-sizes $S/index-spread.sizes $S/floor tmpfile-link 8 by-folder" >>"$RESULTS/search-hyperfine.log"
done

# --- the same, into folders holding their own output (an unchanged re-compile) ----------------
compile "$S/same-with" --search >/dev/null
compile "$S/same-without" --no-search >/dev/null
for ((round = 1; round <= ROUNDS; round++)); do
    hyperfine -N --style basic --runs "$RUNS" \
        -n "unchanged re-compile --modern --search" -n "unchanged re-compile --modern --no-search" \
        --export-json "$RESULTS/search-same-round-$round.json" \
        "$CLI compile --host-path $HOST/ --module-path $HOST/ --bible KJV --language BOOKS_English.txt --root index.html --long-names --modern --search --output $S/same-with" \
        "$CLI compile --host-path $HOST/ --module-path $HOST/ --bible KJV --language BOOKS_English.txt --root index.html --long-names --modern --no-search --output $S/same-without" \
        >>"$RESULTS/search-hyperfine.log"
done

# --- an unchanged re-compile leaves every file untouched --------------------------------------
stamps() { find "$1" -type f -printf '%P %i %s %T@ %C@\n' | sort; }
stamps "$S/with" >"$S/before.txt"
compile "$S/with" --search >/dev/null
stamps "$S/with" >"$S/after.txt"
MOVED=$(comm -3 "$S/before.txt" "$S/after.txt" | wc -l)

# --- the queries in the browser ---------------------------------------------------------------
NODE_PATH=$NODE_MODULES node "$ROOT/bench/search_bench.js" "$TEXT_FILE" "$S/with" "$S/pagefind-site" \
    "$RESULTS/search-queries.json" 2>>"$RESULTS/search-queries.log"

python3 - "$RESULTS" "$ROUNDS" "$PAGE_BYTES" "$INDEX_BYTES" "$INDEX_FILES" "$SEARCH_PAGE_BYTES" \
    "$SCRIPT_BYTES" "$PAGEFIND_BYTES" "$PAGEFIND_FILES" "$MOVED" <<'PY' | tee "$RESULTS/search.md"
import json, statistics, sys
results, rounds = sys.argv[1], int(sys.argv[2])
page, index, files, searchPage, script, pf, pfFiles, moved = map(int, sys.argv[3:11])
times = {}
for r in range(1, rounds + 1):
    for kind in ("round", "same-round"):
        for run in json.load(open(f"{results}/search-{kind}-{r}.json"))["results"]:
            times.setdefault(run["command"], []).append(statistics.median(run["times"]))
med = {k: statistics.median(v) for k, v in times.items()}
w, wo, p = med["compile --modern --search"], med["compile --modern --no-search"], med["pagefind --site (the compiled site)"]
ratios = [a / b for a, b in zip(times["compile --modern --search"], times["compile --modern --no-search"])]
print("| Build | wall median (min-max) s |")
print("|---|---:|")
for k, v in times.items():
    print(f"| {k} | {statistics.median(v):.3f} ({min(v):.3f}-{max(v):.3f}) |")
print()
print(f"Compile with search / without: {statistics.median(ratios):.2f} (per-round {min(ratios):.2f}-{max(ratios):.2f}; target at most 1.3).")
print(f"The search's own time (with less without): {w - wo:.3f} s; Pagefind over the compiled site: {p:.3f} s.")
same = [a / b for a, b in zip(times["unchanged re-compile --modern --search"], times["unchanged re-compile --modern --no-search"])]
print(f"Unchanged re-compile with search / without: {statistics.median(same):.2f} (per-round {min(same):.2f}-{max(same):.2f}).")
print()
print("| Index | files | bytes | of the pages' bytes |")
print("|---|---:|---:|---:|")
print(f"| Quillpress `search/` | {files} | {index} | {100 * index / page:.1f} % (target at most 75 %) |")
print(f"| Pagefind `pagefind/` | {pfFiles} | {pf} | {100 * pf / page:.1f} % |")
print(f"\nPages: {page} bytes; search.html {searchPage} bytes and search.js {script} bytes (target at most 12288) are the page and its script.")
print(f"Unchanged re-compile: {moved} files moved (target 0).\n")
rows = json.load(open(f"{results}/search-queries.json"))
print("| Query | verses holding it (text) | Quillpress: verses found | Quillpress: KiB loaded (files) | Quillpress: ms to the count, to 50 shown | Pagefind: pages found | chapters holding it (text) | Pagefind: KiB loaded (files) | Pagefind: ms |")
print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
qb, pb = [], []
for r in rows:
    q, f = r["quillpress"], r["pagefind"]
    qb.append(q["bytes"]); pb.append(f["bytes"])
    print(f"| `{r['query']}` | {r['plain']['verses']} | {q['found']} | {q['bytes'] / 1024:.1f} ({q['files']}) | {q['milliseconds']}, {q['shownAfter']} | {f['found']} | {r['plain']['chapters']} | {f['bytes'] / 1024:.1f} ({f['files']}) | {f['milliseconds']} |")
print(f"\nQuillpress per query: median {statistics.median(qb) / 1024:.1f} KiB (target at most 64), worst {max(qb) / 1024:.1f} KiB (target at most 256).")
print(f"Pagefind per query: median {statistics.median(pb) / 1024:.1f} KiB, worst {max(pb) / 1024:.1f} KiB.")
PY
