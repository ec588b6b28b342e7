#!/usr/bin/env bash
# The library benchmark: a made-up library of BENCH_LIBRARY translations of the KJV's shape
# (default 100; the generator writes one text and copies it) compiled by one
# `quillpress-cli compile --all-bibles` on every core, side by side with the floor writing files
# of the same names and sizes on as many threads, a folder each (from a list of names and sizes:
# the floor maps no pack of the library's bytes into its timed process); half the library in the same rounds, to show how the time
# grows with the pages; and the peak resident memory of a single compile, of half the library
# and of the whole, to show that it does not grow with the number of translations. Run by
# scripts/bench.sh after the KJV's benchmark, or alone once that has built (same environment:
# BENCH_BUILD, BENCH_WORK, BENCH_ROUNDS, BENCH_RUNS, BENCH_RSS_RUNS). Writes library.md and
# library-*.csv to the results folder.
set -euo pipefail

# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
COUNT=${BENCH_LIBRARY:-100}
HALF=$((COUNT / 2))
THREADS=$(nproc)

cmake --build "$BUILD" --target quillpress-cli quillpress-floor >/dev/null
CLI=$BUILD/bin/quillpress-cli
FLOOR=$BUILD/bin/quillpress-floor
RESULTS=$WORK/results
LIB=$WORK/library
mkdir -p "$RESULTS" "$LIB"

# --- inputs, outside the timing ---------------------------------------------------------------
HOST=$LIB/host-$COUNT
if [[ ! -f $HOST/Sysdefs/Translations.txt || $ROOT/bench/make_kjv_shape.py -nt $HOST/Sysdefs/Translations.txt ]]; then
    rm -rf "$HOST" "$HOST.partial"
    echo "== generating a library of $COUNT translations in $HOST" >&2
    python3 "$ROOT/bench/make_kjv_shape.py" --translations "$COUNT" "$HOST.partial" KJV >&2
    mv "$HOST.partial" "$HOST"
fi
# Half the library: the first half of the catalogue, over the same text files.
HOST_HALF=$LIB/host-$HALF
rm -rf "$HOST_HALF" && mkdir -p "$HOST_HALF"
cp -r "$HOST/Sysdefs" "$HOST_HALF/Sysdefs"
head -n "$HALF" "$HOST/Sysdefs/Translations.txt" >"$HOST_HALF/Sysdefs/Translations.txt"
ln -s "$HOST/Bible" "$HOST_HALF/Bible"
ln -s "$HOST/Index" "$HOST_HALF/Index"

export XDG_CONFIG_HOME=$LIB/config XDG_DATA_HOME=$LIB/data
rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
library_args() {  # output folder host folder
    echo "compile --all-bibles --host-path $2/ --module-path $2/ --language BOOKS_English.txt" \
         "--root index.html --long-names --output $1"
}

echo "== reference output of the library and its list of names and sizes" >&2
rm -rf "$LIB/reference" "$LIB/reference.pack"
"$CLI" $(library_args "$LIB/reference" "$HOST") >/dev/null
SIZES=$LIB/reference.sizes
"$FLOOR" sizes "$LIB/reference" "$SIZES" >&2
PAGES=$(find "$LIB/reference" -type f | wc -l)
BYTES=$(du -sb --apparent-size "$LIB/reference" | cut -f1)
rm -rf "$LIB/half" && "$CLI" $(library_args "$LIB/half" "$HOST_HALF") >/dev/null
PAGES_HALF=$(find "$LIB/half" -type f | wc -l)
rm -rf "$LIB/half"
# A translation of the library is what a compile of it alone writes.
rm -rf "$LIB/alone"
"$CLI" compile --bible "KJV 001" --host-path "$HOST/" --module-path "$HOST/" --language BOOKS_English.txt \
    --root index.html --long-names --output "$LIB/alone" >/dev/null
if ! diff -r -q "$LIB/alone" "$LIB/reference/kjv001" >/dev/null; then
    echo "bench: the library's kjv001 differs from a compile of KJV 001 alone" >&2
    exit 1
fi
rm -rf "$LIB/check" && mkdir -p "$LIB/check" && "$FLOOR" write-sizes "$SIZES" "$LIB/check" create "$THREADS" by-folder
if [[ $(listing "$LIB/reference") != $(listing "$LIB/check") ]]; then
    echo "bench: the floor's library has other names or sizes than the reference" >&2
    exit 1
fi
rm -rf "$LIB/check" "$LIB/alone"

# --- the runs: into empty folders -------------------------------------------------------------
# The floor writes files of the same names and sizes on as many threads, their bytes from one
# small buffer; a folder a thread is the fastest here,
# because threads that share a folder queue for its lock (the file-at-a-time floor shows it).
# Creating each file under its name shows it half written while it is written; the nameless
# floor writes each file unnamed and links it in whole, as a compile into a live site must.
# The unchanged re-run compiles into a folder holding its own last run's library, which it leaves
# as it is.
names=("quillpress-cli compile --all-bibles" "floor: create, all threads, a folder each"
       "floor: create, all threads, a file each" "quillpress-cli compile --all-bibles, half the library"
       "floor: nameless file linked in, all threads, a folder each"
       "quillpress-cli compile --all-bibles, unchanged re-run")
cmds=("$CLI $(library_args "$LIB/empty/all" "$HOST")"
      "$FLOOR write-sizes $SIZES $LIB/empty/floor create $THREADS by-folder"
      "$FLOOR write-sizes $SIZES $LIB/empty/floor-files create $THREADS"
      "$CLI $(library_args "$LIB/empty/half" "$HOST_HALF")"
      "$FLOOR write-sizes $SIZES $LIB/empty/floor-nameless tmpfile-link $THREADS by-folder"
      "$CLI $(library_args "$LIB/same" "$HOST")")
folders=(all floor floor-files half floor-nameless "")
# What each command reads: the library's texts and chapter indexes, the floor's list of sizes.
inputs=("$HOST/Bible/* $HOST/Index/*" "$SIZES" "$SIZES" "$HOST/Bible/* $HOST/Index/*" "$SIZES"
        "$HOST/Bible/* $HOST/Index/*")
rm -rf "$LIB/same" && "$CLI" $(library_args "$LIB/same" "$HOST") >/dev/null
rm -f "$RESULTS"/library-round-*.json
load_begin "$RESULTS/library-load.tsv"
echo "== $ROUNDS rounds of the library ($COUNT translations, $PAGES pages, $BYTES bytes, $THREADS threads)" >&2
for round in $(seq 1 "$ROUNDS"); do
    warmup=0
    [[ $round == 1 ]] && warmup=1
    args=()
    for i in "${!names[@]}"; do
        d=$LIB/empty/${folders[$i]}
        # Removing the last run's 119,001 files is written back before the clock starts, so that
        # no command pays for the one before it; and what the command reads is read just before
        # it, so that none pays for reading it from the disk. A round takes a minute or two, and a
        # machine that pages out what was not read for a minute (DAMON's reclaim does, here: the
        # library's texts in memory fell from 101,837 to 96,698 of 115,000 pages in the two
        # minutes after a run) would otherwise make each command read again what of its input
        # went since it last ran.
        empty="rm -rf $d && mkdir -p $d && "
        [[ -z ${folders[$i]} ]] && empty=""
        args+=(--prepare "bash -c '${empty}sync && cat ${inputs[$i]} >/dev/null'"
               --command-name "${names[$i]}")
    done
    echo "-- round $round" >&2
    load_round "$RESULTS/library-load.tsv"
    hyperfine -N --style basic --warmup "$warmup" --runs "$RUNS" "${args[@]}" \
        --export-json "$RESULTS/library-round-$round.json" "${cmds[@]}" >>"$RESULTS/hyperfine-library.log"
done
rm -rf "$LIB/empty" "$LIB/same"

# --- peak resident memory ----------------------------------------------------------------------
echo "== peak resident memory, $RSS_RUNS runs of each" >&2
: >"$RESULTS/library-rss.tsv"
rss_runs() {  # label command...
    local label=$1 folder=$LIB/rss
    shift
    for _ in $(seq 1 "$RSS_RUNS"); do
        rm -rf "$folder"
        /usr/bin/time -f %M -o "$RESULTS/rss.txt" "$@" >/dev/null
        printf '%s\t%s\n' "$label" "$(tail -n 1 "$RESULTS/rss.txt")" >>"$RESULTS/library-rss.tsv"
    done
    rm -rf "$folder" "$RESULTS/rss.txt"
}
rss_runs "one translation" "$CLI" compile --bible "KJV 001" --host-path "$HOST/" --module-path "$HOST/" \
    --language BOOKS_English.txt --root index.html --long-names --output "$LIB/rss"
rss_runs "half the library" "$CLI" $(library_args "$LIB/rss" "$HOST_HALF")
rss_runs "the library" "$CLI" $(library_args "$LIB/rss" "$HOST")

{
    echo "Library: $COUNT translations of the KJV's shape, $PAGES pages ($PAGES_HALF for half), $BYTES bytes;" \
         "$THREADS cores, $THREADS threads; $(findmnt -n -o FSTYPE -T "$WORK") at $WORK; $(date -u +%Y-%m-%d);" \
         "$ROUNDS rounds x $RUNS runs"
    echo
    python3 "$ROOT/bench/summarize_library.py" "$RESULTS" "$PAGES" "$PAGES_HALF"
} | tee "$RESULTS/library.md"
