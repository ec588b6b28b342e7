#!/usr/bin/env bash
# The compile benchmark: the whole KJV compiled by quillpress-cli into an empty folder, into a
# folder holding a previous output whose every page differs, and into one holding the same output
# (an unchanged re-compile, which must write no page), side by side with the floors (a program that
# only writes the same bytes into the same files, on one to eight threads, or, for the unchanged
# re-compile, only opens, reads and compares them) and with Hugo rendering the same chapters; a made-up translation ten times the KJV's size compiled in the same rounds, to show
# how a compile grows; the peak resident memory of both compiles. Installs what it needs, builds
# Release with -DQUILLPRESS_BENCH=ON, prepares every input outside the timing, runs hyperfine in
# alternating rounds and prints the table of docs/speed.md, also written as CSV files. The load
# the machine was under (the load average before every round, and the share of the processors'
# time that went elsewhere during the rounds) is printed with the table: on a shared machine the
# ratios are only as good as the rounds were quiet.
#
# Environment: BENCH_ROUNDS (default 11) rounds of BENCH_RUNS (default 1) runs of every command;
# BENCH_BUILD (default build-bench) the build folder; BENCH_WORK (default BENCH_BUILD/bench-work)
# where inputs and outputs go; BENCH_TORN_SECONDS (default 3) how long each torn-page check reads;
# BENCH_RSS_RUNS (default 3) runs of each compile whose peak resident memory is taken;
# BENCH_MICRO=0 skips the micro-benchmarks; BENCH_LIBRARY (default 100) translations make the
# library of bench/library.sh, 0 leaves it out; BENCH_SEARCH=0 leaves out bench/search.sh;
# BENCH_THREADS=0 leaves out bench/threads.sh; BENCH_LIBRARY_SYNC (default 0, off) translations,
# 1000 say, make the library of bench/library_sync.sh, which ends each run with sync.
set -euo pipefail

bash "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/setup.sh"  # before common.sh puts /usr/bin first
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../bench/common.sh"

echo "== building Release with QUILLPRESS_BENCH" >&2
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLPRESS_BENCH=ON \
    -DQUILLPRESS_GUI=ON >/dev/null
cmake --build "$BUILD" --target quillpress-cli quillpress-floor \
    quillpress-torn-check quillpress-micro quillpress-window-bench >/dev/null
CLI=$BUILD/bin/quillpress-cli
FLOOR=$BUILD/bin/quillpress-floor
TORN=$BUILD/bin/quillpress-torn-check

# --- inputs, outside the timing ---------------------------------------------------------------
mkdir -p "$WORK"
HOST=$WORK/host
if [[ ! -f $HOST/Sysdefs/Translations.txt ]]; then
    rm -rf "$HOST"
    echo "== importing the KJV from SWORD into $HOST" >&2
    if ! "$CLI" import-sword KJV --host "$HOST" >&2; then
        echo "== import failed: generating a translation of the KJV's shape instead" >&2
        rm -rf "$HOST"
        python3 "$ROOT/bench/make_kjv_shape.py" "$HOST" KJV
    fi
fi
TEXT_FILE=$(find "$HOST/Bible" -maxdepth 1 -type f -iname '*.txt' | head -n 1)

# Ten times the KJV's verses and bytes of text. The format allows 255 chapters to a book and 255
# verses to a chapter, so the chapters are more and longer than the KJV's. Made again whenever
# the generator changed.
HOST10=$WORK/host-10x
if [[ ! -f $HOST10/Index/KJV.TXT.INDEX || $ROOT/bench/make_kjv_shape.py -nt $HOST10/Index/KJV.TXT.INDEX ]]; then
    rm -rf "$HOST10" "$HOST10.partial"
    echo "== generating a translation ten times the KJV's size in $HOST10" >&2
    python3 "$ROOT/bench/make_kjv_shape.py" --scale 10 "$HOST10.partial" KJV >&2
    mv "$HOST10.partial" "$HOST10"
fi

# A settings store of its own: every setting at its default.
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

echo "== reference output and its pack file" >&2
rm -rf "$WORK/reference"
"$CLI" $(compile_args "$WORK/reference") >/dev/null
PACK=$WORK/reference.pack
"$FLOOR" pack "$WORK/reference" "$PACK" >&2
PAGES=$(find "$WORK/reference" -type f | wc -l)
# The same site with double spacing: every page differs, the names are the same. Replacing the
# previous output is measured by replacing this one, so that every page must really be replaced.
rm -rf "$WORK/reference-other"
"$CLI" $(compile_args "$WORK/reference-other") --double-space >/dev/null
PACK_OTHER=$WORK/reference-other.pack
"$FLOOR" pack "$WORK/reference-other" "$PACK_OTHER" >&2
if [[ $(ls -A "$WORK/reference") != $(ls -A "$WORK/reference-other") ]]; then
    echo "bench: the double-spaced output has other file names" >&2
    exit 1
fi
BYTES=$(du -sb --apparent-size "$WORK/reference" | cut -f1)

echo "== reference output of the modern pages and its pack file" >&2
rm -rf "$WORK/reference-modern"
"$CLI" $(compile_args "$WORK/reference-modern") --modern --no-search >/dev/null
PACK_MODERN=$WORK/reference-modern.pack
"$FLOOR" pack "$WORK/reference-modern" "$PACK_MODERN" >&2

echo "== the 10x translation's output" >&2
rm -rf "$WORK/reference-10x"
"$CLI" $(compile_args "$WORK/reference-10x" "$HOST10") >/dev/null
PAGES10=$(find "$WORK/reference-10x" -type f | wc -l)
BYTES10=$(du -sb --apparent-size "$WORK/reference-10x" | cut -f1)
CHAPTERS10=$(wc -l <"$HOST10/Index/KJV.TXT.INDEX")
if ((PAGES10 != CHAPTERS10 + 1)); then  # a page per chapter and the index page
    echo "bench: the 10x translation gave $PAGES10 pages, not $((CHAPTERS10 + 1))" >&2
    exit 1
fi
VERSES=$(wc -l <"$TEXT_FILE")
VERSES10=$(wc -l <"$HOST10/Bible/KJV.TXT")
TEXT_BYTES=$(stat -c %s "$TEXT_FILE")
TEXT_BYTES10=$(stat -c %s "$HOST10/Bible/KJV.TXT")
rm -rf "$WORK/reference-10x"

echo "== Hugo site of the same chapters" >&2
python3 "$ROOT/bench/make_hugo_site.py" "$TEXT_FILE" "$HOST/Sysdefs/BOOKS_English.txt" KJV "$WORK/hugo-site" >&2
HUGO="hugo --quiet --source $WORK/hugo-site --destination"

# Every way of writing must give the reference's bytes.
check_same() {  # folder [reference folder]
    if ! diff -r -q "${2:-$WORK/reference}" "$1" >/dev/null; then
        echo "bench: $1 differs from the reference output" >&2
        exit 1
    fi
}
rm -rf "$WORK/check" && mkdir -p "$WORK/check"
for way in create rename-over unlink-create unlink-rename unlink-tmpfile-link exchange tmpfile-exchange; do
    "$FLOOR" write "$PACK_OTHER" "$WORK/check" "$way"
    "$FLOOR" write "$PACK" "$WORK/check" "$way"
    check_same "$WORK/check"
done
for threads in 1 4; do
    rm -rf "$WORK/check" && mkdir -p "$WORK/check"
    "$FLOOR" write "$PACK" "$WORK/check" tmpfile-link "$threads"  # into an empty folder only
    check_same "$WORK/check"
done
for threads in 2 3 4 8; do
    rm -rf "$WORK/check" && mkdir -p "$WORK/check"
    "$FLOOR" write "$PACK" "$WORK/check" create "$threads"
    check_same "$WORK/check"
done
for threads in 1 2 4 8; do  # reads the reference and fails should a file differ
    "$FLOOR" write "$PACK" "$WORK/reference" read-compare "$threads"
done
for way in "" named rename-over; do  # Quillpress's own ways, over the other output
    "$FLOOR" write "$PACK_OTHER" "$WORK/check" tmpfile-exchange
    QUILLPRESS_REPLACE=$way "$CLI" $(compile_args "$WORK/check") >/dev/null
    check_same "$WORK/check"
done

rm -rf "$WORK/check" && mkdir -p "$WORK/check"
"$FLOOR" write "$PACK_MODERN" "$WORK/check" create
check_same "$WORK/check" "$WORK/reference-modern"

# --- the runs ---------------------------------------------------------------------------------
RESULTS=$WORK/results
rm -rf "$RESULTS" "$WORK/empty" "$WORK/replace" "$WORK/changed" "$WORK/same"
mkdir -p "$RESULTS" "$WORK/empty" "$WORK/changed" "$WORK/same"

# Into an empty folder: each run starts from a folder made empty by its prepare step.
# "quillpress-cli --version" shows what starting the program costs before any compile. The
# compile writes its pages on several threads, so it is held to the fastest of the floors
# creating the files on one to eight threads, each taking the next file; the modern pages to the
# fastest of the same floors writing their own bytes.
FLOOR_THREADS=(2 3 4 8)
empty_names=("floor: create" "floor: nameless file, link"
             "quillpress-cli compile" "quillpress-cli compile, 10x translation" "hugo"
             "quillpress-cli --version" "floor: create, modern pages" "quillpress-cli compile --modern")
empty_cmds=("$FLOOR write $PACK $WORK/empty/floor create"
            "$FLOOR write $PACK $WORK/empty/floor-nameless tmpfile-link"
            "$CLI $(compile_args "$WORK/empty/quillpress")"
            "$CLI $(compile_args "$WORK/empty/quillpress-10x" "$HOST10")"
            "$HUGO $WORK/empty/hugo"
            "$CLI --version"
            "$FLOOR write $PACK_MODERN $WORK/empty/floor-modern create"
            "$CLI $(compile_args "$WORK/empty/quillpress-modern") --modern --no-search")
empty_folders=(floor floor-nameless quillpress quillpress-10x hugo version floor-modern quillpress-modern)
for threads in "${FLOOR_THREADS[@]}"; do
    empty_names+=("floor: create, $threads threads" "floor: create, modern pages, $threads threads")
    empty_cmds+=("$FLOOR write $PACK $WORK/empty/floor-$threads create $threads"
                 "$FLOOR write $PACK_MODERN $WORK/empty/floor-modern-$threads create $threads")
    empty_folders+=("floor-$threads" "floor-modern-$threads")
done

# Into a folder holding the previous output, every page changed: before each run the folder gets
# the double-spaced output, outside the timing, so that every file is really replaced. The floor's
# ways of replacing a file, of which rename over and the two exchanges never leave a name without
# a whole file; Quillpress's own ways: the default (a nameless file, exchanged with the old page),
# a named temporary file exchanged with it, and a named temporary file renamed over it.
floor_ways=(create rename-over unlink-create unlink-rename unlink-tmpfile-link exchange tmpfile-exchange)
floor_names=("floor: truncate and rewrite" "floor: rename over" "floor: unlink, create"
             "floor: unlink, rename" "floor: unlink, link nameless file" "floor: exchange"
             "floor: nameless file, exchange")
changed_names=("${floor_names[@]}" "quillpress-cli compile" "quillpress-cli compile, named temporary file"
               "quillpress-cli compile, rename over")
changed_folders=("${floor_ways[@]}" quillpress quillpress-named quillpress-rename-over)
changed_cmds=()
for way in "${floor_ways[@]}"; do changed_cmds+=("$FLOOR write $PACK $WORK/changed/$way $way"); done
changed_cmds+=("$CLI $(compile_args "$WORK/changed/quillpress")"
               "env QUILLPRESS_REPLACE=named $CLI $(compile_args "$WORK/changed/quillpress-named")"
               "env QUILLPRESS_REPLACE=rename-over $CLI $(compile_args "$WORK/changed/quillpress-rename-over")")
for folder in "${changed_folders[@]}"; do mkdir -p "$WORK/changed/$folder"; done

# Into a folder holding the same output: an unchanged re-compile. Each folder keeps what its
# command's last run wrote (a first fill before the rounds). Quillpress finds every page the same
# and leaves it alone, so it is held to the floor that does what it must: open, read and compare
# every file already there, on one to eight threads, the fastest counting. The floors that
# rewrite the same bytes (truncating in place, or unlinking and creating) are timed beside them,
# for what a compile that did not compare would pay.
same_names=("floor: read and compare" "floor: truncate and rewrite" "floor: unlink, create"
            "quillpress-cli compile" "hugo")
same_folders=(read-compare create unlink-create quillpress hugo)
same_cmds=("$FLOOR write $PACK $WORK/same/read-compare read-compare"
           "$FLOOR write $PACK $WORK/same/create create" "$FLOOR write $PACK $WORK/same/unlink-create unlink-create"
           "$CLI $(compile_args "$WORK/same/quillpress")" "$HUGO $WORK/same/hugo")
for threads in "${FLOOR_THREADS[@]}"; do
    same_names+=("floor: read and compare, $threads threads")
    same_folders+=("read-compare-$threads")
    same_cmds+=("$FLOOR write $PACK $WORK/same/read-compare-$threads read-compare $threads")
done
for i in "${!same_cmds[@]}"; do  # the previous output of every command
    mkdir -p "$WORK/same/${same_folders[$i]}"
    [[ ${same_folders[$i]} == read-compare* ]] && cp -a "$WORK/reference/." "$WORK/same/${same_folders[$i]}/"
    ${same_cmds[$i]} >/dev/null
done

# The machine's load (bench/common.sh), and how long the rounds took.
load_begin "$RESULTS/load.tsv"
start_seconds=$SECONDS
echo "== $ROUNDS rounds of $RUNS runs of every command ($PAGES pages, $BYTES bytes)" >&2
for round in $(seq 1 "$ROUNDS"); do
    load_round "$RESULTS/load.tsv"
    warmup=0
    [[ $round == 1 ]] && warmup=1
    prepares=() names=()
    for i in "${!empty_names[@]}"; do
        d=$WORK/empty/${empty_folders[$i]}
        prepares+=(--prepare "bash -c 'rm -rf $d && mkdir $d'")
        names+=(--command-name "${empty_names[$i]}")
    done
    echo "-- round $round: into an empty folder" >&2
    hyperfine -N --style basic --warmup "$warmup" --runs "$RUNS" "${prepares[@]}" "${names[@]}" \
        --export-json "$RESULTS/round-$round-empty.json" "${empty_cmds[@]}" >>"$RESULTS/hyperfine.log"
    prepares=() names=()
    for i in "${!changed_names[@]}"; do
        prepares+=(--prepare "$FLOOR write $PACK_OTHER $WORK/changed/${changed_folders[$i]} tmpfile-exchange")
        names+=(--command-name "${changed_names[$i]}")
    done
    echo "-- round $round: into a folder holding the previous output, every page changed" >&2
    hyperfine -N --style basic --warmup "$warmup" --runs "$RUNS" "${prepares[@]}" "${names[@]}" \
        --export-json "$RESULTS/round-$round-changed.json" "${changed_cmds[@]}" >>"$RESULTS/hyperfine.log"
    names=()
    for name in "${same_names[@]}"; do names+=(--command-name "$name"); done
    echo "-- round $round: into a folder holding the same output" >&2
    hyperfine -N --style basic --warmup "$warmup" --runs "$RUNS" "${names[@]}" \
        --export-json "$RESULTS/round-$round-same.json" "${same_cmds[@]}" >>"$RESULTS/hyperfine.log"
done
load_end "$RESULTS/load.tsv"
printf 'seconds\t%d\n' $((SECONDS - start_seconds)) >>"$RESULTS/load.tsv"
for folder in quillpress quillpress-named quillpress-rename-over; do
    check_same "$WORK/changed/$folder"
done
check_same "$WORK/same/quillpress"

# An unchanged re-compile writes no page: every name keeps its inode, size, modification and
# change time (a write into a file or a new file under its name would move them).
stamps() {  # folder
    python3 -c 'import os, sys
for n in sorted(os.listdir(sys.argv[1])):
    s = os.lstat(os.path.join(sys.argv[1], n))
    print(n, s.st_ino, s.st_size, s.st_mtime_ns, s.st_ctime_ns)' "$1"
}
stamps "$WORK/same/quillpress" >"$RESULTS/stamps-before.txt"
"$CLI" $(compile_args "$WORK/same/quillpress") >/dev/null
stamps "$WORK/same/quillpress" >"$RESULTS/stamps-after.txt"
python3 -c 'import sys
before = {l.split()[0]: l.split()[1:] for l in open(sys.argv[1])}
after = {l.split()[0]: l.split()[1:] for l in open(sys.argv[2])}
changed = [n for n in after if before.get(n) != after[n]] + [n for n in before if n not in after]
print("names\t%d\nchanged\t%d\nbytes\t%d" % (len(after), len(changed),
      sum(int(after[n][1]) for n in changed if n in after)))' \
    "$RESULTS/stamps-before.txt" "$RESULTS/stamps-after.txt" >"$RESULTS/unchanged.tsv"

# --- a compile from the window ---------------------------------------------------------------
# In one process, start-up left out: a compile pressed in the main window (Qt, offscreen unless
# QT_QPA_PLATFORM says otherwise) and the same compile through the console toolkit, as
# quillpress-cli runs it, alternating, each into an empty folder.
echo "== $ROUNDS rounds of a compile from the window and the same compile as quillpress-cli runs it" >&2
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bin/quillpress-window-bench" "$HOST" "$WORK/window" \
    "$ROUNDS" >"$RESULTS/window-compile.tsv" 2>"$RESULTS/window-compile.log"
tail -n 1 "$RESULTS/window-compile.log" >&2
rm -rf "$WORK/window"

# --- peak resident memory, outside hyperfine ---------------------------------------------------
# GNU time reports the compile's own maximum resident set (ru_maxrss), in KB; every run writes
# into an empty folder, and the table gives the largest.
echo "== peak resident memory, $RSS_RUNS runs of each compile" >&2
rss_runs() {  # label host folder
    local folder=$WORK/rss
    for _ in $(seq 1 "$RSS_RUNS"); do
        rm -rf "$folder"
        /usr/bin/time -f %M -o "$RESULTS/rss.txt" "$CLI" $(compile_args "$folder" "$2") >/dev/null
        printf '%s\t%s\n' "$1" "$(tail -n 1 "$RESULTS/rss.txt")" >>"$RESULTS/peak-rss.tsv"
    done
    rm -rf "$folder" "$RESULTS/rss.txt"
}
rss_runs "quillpress-cli compile, KJV" "$HOST"
rss_runs "quillpress-cli compile, 10x translation" "$HOST10"

{
    echo "KJV: $PAGES pages, $BYTES bytes; $(nproc) cores; $(findmnt -n -o FSTYPE -T "$WORK") at $WORK;" \
         "$(date -u +%Y-%m-%d) ; $ROUNDS rounds x $RUNS runs, hyperfine $(hyperfine --version | cut -d' ' -f2)," \
         "$(hugo version | cut -d' ' -f2)"
    echo "10x translation: $PAGES10 pages, $BYTES10 bytes; $VERSES10 verses and $TEXT_BYTES10 bytes of text," \
         "$(awk -v a="$VERSES10" -v b="$VERSES" -v c="$TEXT_BYTES10" -v d="$TEXT_BYTES" \
             'BEGIN { printf "%.2f and %.2f times", a / b, c / d }') the KJV's"
    echo
    python3 "$ROOT/bench/summarize.py" "$RESULTS"
} | tee "$RESULTS/table.md"
echo "== written: $RESULTS/table.md, $RESULTS/commands.csv, $RESULTS/ratios.csv, $RESULTS/memory.csv" >&2

# --- never half a page (not timed) -----------------------------------------------------------
# A reader reads every page over and over while the writer rewrites the folder. The floor's
# truncating and its unlinking before creating are there to show that the reader does catch
# half-written pages; Quillpress's ways must show none.
# Every rewrite alternates between the two outputs, so that every page really changes each time;
# a whole page is either output's. Quillpress's ways must show neither a torn page nor a name
# without a page.
pack_of() { if (($1)); then echo "$PACK_OTHER"; else echo "$PACK"; fi; }
floor_writer() { "$FLOOR" write "$(pack_of "$1")" "$2" "$3"; }  # version folder way
quillpress_writer() {  # version folder way
    local spacing=()
    (($1)) && spacing=(--double-space)
    env QUILLPRESS_REPLACE="$3" "$CLI" $(compile_args "$2") "${spacing[@]}"
}
torn_row() {  # label folder writer way
    local label=$1 folder=$2 writer=$3 way=$4 reads whole missing torn version=0
    "$TORN" "$PACK" "$folder" "${BENCH_TORN_SECONDS:-3}" "$PACK_OTHER" >"$RESULTS/torn.txt" &
    local reader=$!
    while kill -0 "$reader" 2>/dev/null; do
        version=$((1 - version))
        "$writer" "$version" "$folder" "$way" >/dev/null
    done
    wait "$reader"
    "$writer" 0 "$folder" "$way" >/dev/null  # back to the reference, for later checks
    read -r _ reads _ whole _ missing _ torn <"$RESULTS/torn.txt"
    echo "| $label | $reads | $whole | $missing | $torn |" | tee -a "$RESULTS/torn.md"
    [[ $label != quillpress* || ($torn == 0 && $missing == 0) ]] || torn_failed=1
}
torn_failed=0
{
    echo
    echo "| a reader of the folder during rewrites, every page changing each time | reads | whole page | no page | torn page |"
    echo "|---|---:|---:|---:|---:|"
} | tee "$RESULTS/torn.md"
torn_row "floor: truncate and rewrite" "$WORK/changed/create" floor_writer create
torn_row "floor: unlink, create" "$WORK/changed/unlink-create" floor_writer unlink-create
torn_row "quillpress-cli compile" "$WORK/changed/quillpress" quillpress_writer ""
torn_row "quillpress-cli compile, named temporary file" "$WORK/changed/quillpress-named" quillpress_writer named
torn_row "quillpress-cli compile, rename over" "$WORK/changed/quillpress-rename-over" quillpress_writer rename-over
if ((torn_failed)); then
    echo "bench: a reader saw a half-written page of Quillpress, or a name without a page" >&2
    exit 1
fi

# The compile's reading and page threads weighed (bench/threads.sh); BENCH_THREADS=0 leaves it out.
if [[ ${BENCH_THREADS:-1} != 0 ]]; then
    echo
    BENCH_BUILD=$BUILD BENCH_WORK=$WORK bash "$ROOT/bench/threads.sh"
fi

# A whole library on every core (bench/library.sh); BENCH_LIBRARY=0 leaves it out.
if [[ ${BENCH_LIBRARY:-100} != 0 ]]; then
    echo
    BENCH_BUILD=$BUILD BENCH_WORK=$WORK bash "$ROOT/bench/library.sh"
fi

# A library past the page cache, each run ended by sync (bench/library_sync.sh): only with
# BENCH_LIBRARY_SYNC set, as it writes 8.6 GB a run for a thousand translations.
if [[ ${BENCH_LIBRARY_SYNC:-0} != 0 ]]; then
    echo
    BENCH_BUILD=$BUILD BENCH_WORK=$WORK bash "$ROOT/bench/library_sync.sh"
fi

# The search against Pagefind (bench/search.sh); BENCH_SEARCH=0 leaves it out.
if [[ ${BENCH_SEARCH:-1} != 0 ]]; then
    echo
    BENCH_BUILD=$BUILD BENCH_WORK=$WORK bash "$ROOT/bench/search.sh"
fi

if [[ ${BENCH_MICRO:-1} != 0 ]]; then
    echo
    "$BUILD/bin/quillpress-micro" --benchmark_min_time=0.2
fi
