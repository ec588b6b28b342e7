# shellcheck shell=bash disable=SC2034  # the defaults are for the scripts that source this
# What every benchmark script starts from, sourced by scripts/bench.sh and bench/*.sh: the
# folders and round counts the environment chooses (BENCH_BUILD, BENCH_WORK, BENCH_ROUNDS,
# BENCH_RUNS, BENCH_RSS_RUNS), Debian's programs first on the PATH, and the machine's load taken
# around the rounds.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BENCH_BUILD:-$ROOT/build-bench}
WORK=${BENCH_WORK:-$BUILD/bench-work}
ROUNDS=${BENCH_ROUNDS:-11}
RUNS=${BENCH_RUNS:-1}
RSS_RUNS=${BENCH_RSS_RUNS:-3}
export PATH="/usr/bin:$PATH"  # Debian's python3, hyperfine, hugo and GNU time

# The arguments of a compile of the KJV imported into $WORK/host (or another host folder).
compile_args() {  # output folder [host folder]
    local host=${2:-$WORK/host}
    echo "compile --host-path $host/ --module-path $host/ --bible KJV --language BOOKS_English.txt" \
         "--root index.html --long-names --output $1"
}

# Every file under a folder with its size, to compare two outputs by names and sizes.
listing() { (cd "$1" && find . -type f -printf '%p %s\n' | sort); }

# The machine's load, as the summaries read it from a file: "loadavg" lines, the 1-minute load
# average before each round (load_round), then the processors' time of the whole rounds from
# /proc/stat, taken between load_begin and load_end: "busy" and "steal" (stolen by the host), in
# per cent of all processors' time, the benchmark's own work included, and "cores".
cpu_times() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8, $9, $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9 }' /proc/stat; }
load_begin() {  # file
    : >"$1"
    read -r load_busy0 load_steal0 load_total0 < <(cpu_times)
}
load_round() {  # file
    printf 'loadavg\t%s\n' "$(cut -d' ' -f1 /proc/loadavg)" >>"$1"
}
load_end() {  # file
    local busy1 steal1 total1
    read -r busy1 steal1 total1 < <(cpu_times)
    awk -v b=$((busy1 - load_busy0)) -v s=$((steal1 - load_steal0)) -v t=$((total1 - load_total0)) \
        -v n="$(nproc)" 'BEGIN { printf "busy\t%.1f\nsteal\t%.1f\ncores\t%d\n", 100 * b / t, 100 * s / t, n }' \
        >>"$1"
}
