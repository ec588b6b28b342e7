#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (address and undefined-behaviour
# sanitizers on) and runs every target in parallel for the given number of seconds (default 600).
# Prints, per target, the executions, the seconds run and the findings. A finding is saved as
# build-fuzz/findings/<target>/crash-* (or leak-*, timeout-*, oom-*); after the fix, copy it into
# tests/fuzz/corpus/<target>/ so the ordinary test run replays it.
#
#   scripts/fuzz.sh [seconds]            all targets
#   FUZZ_TARGETS="compile verse_line" scripts/fuzz.sh 60
#   FUZZ_BUILD=dir scripts/fuzz.sh       another build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_TO_RUN=${1:-600}
BUILD=${FUZZ_BUILD:-build-fuzz}
ALL_TARGETS=$(sed -n 's/^ *quillpress_fuzz_target(\([a-z_0-9]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)
TARGETS=${FUZZ_TARGETS:-$ALL_TARGETS}

command -v clang++ >/dev/null || bash scripts/setup.sh

cmake -S . -B "$BUILD" -G Ninja -DQUILLPRESS_FUZZ=ON -DQUILLPRESS_GUI=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
build_targets=()
for t in $TARGETS; do build_targets+=("fuzz_$t"); done
cmake --build "$BUILD" -j "$(nproc)" --target "${build_targets[@]}"

# The targets write their input files into scratch folders: in memory when the machine has
# /dev/shm (the settings store flushes every write to disk), else below the build folder.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    scratch=$(mktemp -d /dev/shm/quillpress-fuzz.XXXXXX)
else
    scratch=$(mktemp -d "$PWD/$BUILD/fuzz-scratch.XXXXXX")
fi
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pids=()
for t in $TARGETS; do
    work="$BUILD/fuzz-corpus/$t"   # what the run learns; the seeds stay untouched
    findings="$BUILD/findings/$t"
    mkdir -p "$work" "$findings"
    # The text-file reader refills a 64 KiB buffer: its inputs must reach well beyond that.
    case $t in
        text_file) max_len=262144 ;;
        *) max_len=8192 ;;
    esac
    "$BUILD/fuzz/fuzz_$t" "$work" "tests/fuzz/corpus/$t" \
        -max_total_time="$SECONDS_TO_RUN" -timeout=25 -rss_limit_mb=2048 -max_len="$max_len" \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$BUILD/findings/$t.log" 2>&1 &
    pids+=($!)
done

status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

printf '%-22s %14s %8s %9s\n' target executions seconds findings
for t in $TARGETS; do
    log="$BUILD/findings/$t.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    found=$(find "$BUILD/findings/$t" -type f | wc -l)
    printf '%-22s %14s %8s %9s\n' "$t" "${runs:-?}" "${time:-?}" "$found"
    if ((found > 0)); then
        status=1
        find "$BUILD/findings/$t" -type f -printf '    %p\n'
        grep -m3 -E 'ERROR|broken promise|runtime error' "$log" | sed 's/^/    /' || true
    fi
done
exit $status
