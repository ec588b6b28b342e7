#!/usr/bin/env bash
# A library past the page cache: BENCH_LIBRARY_SYNC translations of the KJV's shape (1000, say)
# compiled by one `quillpress-cli compile --all-bibles` and then `sync`, side by side with the
# floor writing files of the same names and sizes on as many threads, a folder each, and then
# `sync`: what a library costs once its pages are on the disk, not only in the page cache. The
# kernel lets a writer run ahead of the disk only until its dirty pages reach a limit
# (/proc/vmstat nr_dirty_threshold); a library bigger than that is written at the disk's speed.
# Run by scripts/bench.sh when BENCH_LIBRARY_SYNC is set, or alone once build-bench/ is built
# (same environment: BENCH_BUILD, BENCH_WORK; BENCH_SYNC_ROUNDS rounds, default 3). A thousand
# translations are 4.8 GB of text and 8.6 GB of pages: each run's pages are removed before the
# next, and the library's host and pages are removed at the end. Writes library-sync.md and
# library-sync.tsv to the results folder.
set -euo pipefail

# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
COUNT=${BENCH_LIBRARY_SYNC:-1000}
ROUNDS=${BENCH_SYNC_ROUNDS:-3}  # its own: a round here is two runs of minutes each
THREADS=$(nproc)

cmake --build "$BUILD" --target quillpress-cli quillpress-floor >/dev/null
CLI=$BUILD/bin/quillpress-cli
FLOOR=$BUILD/bin/quillpress-floor
RESULTS=$WORK/results
LIB=$WORK/library-sync
mkdir -p "$RESULTS" "$LIB"
OUT=$LIB/out
# A run's 1.2 million pages take rm minutes to remove one by one: a folder per process.
remove() {
    if [[ -d $1 ]]; then find "$1" -mindepth 1 -maxdepth 1 -print0 | xargs -0 -r -P "$THREADS" rm -rf; fi
    rm -rf "$1"
}
cleanup() { remove "$OUT"; rm -rf "$LIB"; }
trap cleanup EXIT

# --- inputs, outside the timing ---------------------------------------------------------------
HOST=$LIB/host-$COUNT
echo "== generating a library of $COUNT translations in $HOST" >&2
python3 "$ROOT/bench/make_kjv_shape.py" --translations "$COUNT" "$HOST" KJV >&2
export XDG_CONFIG_HOME=$LIB/config XDG_DATA_HOME=$LIB/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
library_args=(compile --all-bibles --host-path "$HOST/" --module-path "$HOST/" --language BOOKS_English.txt
              --root index.html --long-names --output "$OUT")

echo "== reference output of the library and its list of names and sizes" >&2
"$CLI" "${library_args[@]}" >/dev/null
SIZES=$LIB/reference.sizes
"$FLOOR" sizes "$OUT" "$SIZES" >&2
listing "$OUT" >"$LIB/reference.listing"
PAGES=$(wc -l <"$LIB/reference.listing")
BYTES=$(du -sb --apparent-size "$OUT" | cut -f1)
PER_TRANSLATION=$(du -sb --apparent-size "$OUT/kjv001" | cut -f1)

# The dirty and written-back pages at their highest while a run writes, sampled from
# /proc/meminfo every 0.1 s into the file $1 (KB) when stopped.
sample_dirty() {
    local peak=0 sum key value
    trap 'echo "$peak" >"$1"; exit 0' TERM
    while :; do
        sum=0
        while read -r key value _; do
            [[ $key == Dirty: || $key == Writeback: ]] && sum=$((sum + value))
        done </proc/meminfo
        ((sum > peak)) && peak=$sum
        sleep 0.1
    done
}

# One timed run: the command, then `sync`; appends a line to library-sync.tsv.
run() {  # round label command...
    local round=$1 label=$2 start mid end sampler
    shift 2
    # Outside the timing: the last run's pages removed and that written back, the input read.
    remove "$OUT" && mkdir -p "$OUT" && sync
    if [[ $label == library ]]; then cat "$HOST"/Bible/* "$HOST"/Index/* >/dev/null; else cat "$SIZES" >/dev/null; fi
    local load threshold background
    load=$(cut -d' ' -f1 /proc/loadavg)
    threshold=$(awk '$1 == "nr_dirty_threshold" {print $2 * 4}' /proc/vmstat)
    background=$(awk '$1 == "nr_dirty_background_threshold" {print $2 * 4}' /proc/vmstat)
    sample_dirty "$LIB/dirty.txt" &
    sampler=$!
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$LIB/rss.txt" "$@" >/dev/null
    mid=$EPOCHREALTIME
    sync
    end=$EPOCHREALTIME
    kill "$sampler" && wait "$sampler" || true
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$round" "$label" \
        "$(awk "BEGIN {printf \"%.3f\", $mid - $start}")" "$(awk "BEGIN {printf \"%.3f\", $end - $mid}")" \
        "$(tail -n 1 "$LIB/rss.txt")" "$(cat "$LIB/dirty.txt")" "$threshold" "$background" "$load" \
        >>"$RESULTS/library-sync.tsv"
    if [[ $round == 1 ]] && [[ $(listing "$OUT") != $(cat "$LIB/reference.listing") ]]; then
        echo "bench: $label wrote other names or sizes than the reference" >&2
        exit 1
    fi
}

printf 'round\tcommand\tcommand s\tsync s\tpeak resident KB\tpeak dirty and writeback KB\tdirty threshold KB\tbackground threshold KB\tload average\n' \
    >"$RESULTS/library-sync.tsv"
echo "== $ROUNDS rounds of the library and its floor, each then sync ($COUNT translations, $PAGES pages, $BYTES bytes)" >&2
for round in $(seq 1 "$ROUNDS"); do
    echo "-- round $round" >&2
    library=(run "$round" library "$CLI" "${library_args[@]}")
    floor=(run "$round" floor "$FLOOR" write-sizes "$SIZES" "$OUT" create "$THREADS" by-folder)
    # The order alternates, so that neither always follows the other's write-back.
    if ((round % 2 == 1)); then
        "${library[@]}"
        "${floor[@]}"
    else
        "${floor[@]}"
        "${library[@]}"
    fi
done
remove "$OUT" && sync

{
    echo "Library past the page cache: $COUNT translations of the KJV's shape, $PAGES pages, $BYTES bytes" \
         "($PER_TRANSLATION a translation); $THREADS cores, $THREADS threads;" \
         "$(findmnt -n -o FSTYPE -T "$WORK") at $WORK; $(free -g | awk '/^Mem:/ {print $2}') GB of memory;" \
         "$(date -u +%Y-%m-%d); $ROUNDS rounds, each command then sync"
    echo
    python3 "$ROOT/bench/summarize_library_sync.py" "$RESULTS/library-sync.tsv" "$PAGES" "$BYTES" "$PER_TRANSLATION"
} | tee "$RESULTS/library-sync.md"
