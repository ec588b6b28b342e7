#!/usr/bin/env bash
# The threads of one compile weighed: the KJV compiled by quillpress-cli with the text read on the
# compile's own thread (0) or on a reading thread (1), and 0, 2, 4 or 8 page threads (0: the
# compile builds and writes every page itself), chosen through QUILLPRESS_READERS and
# QUILLPRESS_PAGE_THREADS (docs/speed.md), into an empty folder and into one holding the same
# output (an unchanged re-compile), every combination in every round of hyperfine so that they
# alternate, and the compile with the engine's own choice beside them. Run by scripts/bench.sh after
# the KJV's benchmark, or alone once that has built and imported (same environment: BENCH_BUILD,
# BENCH_WORK, BENCH_ROUNDS, BENCH_RUNS; BENCH_CLI may name another quillpress-cli). Writes
# threads.md and threads.csv to the results folder.
set -euo pipefail

# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

CLI=${BENCH_CLI:-$BUILD/bin/quillpress-cli}
[[ -n ${BENCH_CLI:-} ]] || cmake --build "$BUILD" --target quillpress-cli >/dev/null
RESULTS=$WORK/results
T=$WORK/threads
rm -rf "$T" "$RESULTS"/threads-round-*.json
mkdir -p "$RESULTS" "$T/empty" "$T/same"
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

names=("the engine's choice") folders=(default) envs=("")
for readers in 0 1; do
    for pages in 0 2 4 8; do
        names+=("readers $readers, page threads $pages")
        folders+=("r$readers-p$pages")
        envs+=("QUILLPRESS_READERS=$readers QUILLPRESS_PAGE_THREADS=$pages")
    done
done
empty_cmds=() same_cmds=()
for i in "${!names[@]}"; do
    empty_cmds+=("env ${envs[$i]} $CLI $(compile_args "$T/empty/${folders[$i]}")")
    same_cmds+=("env ${envs[$i]} $CLI $(compile_args "$T/same/${folders[$i]}")")
    mkdir -p "$T/same/${folders[$i]}"
    ${same_cmds[$i]} >/dev/null  # the output an unchanged re-compile finds
done
# Every combination writes the same site.
for i in "${!names[@]}"; do
    if ! diff -r -q "$T/same/default" "$T/same/${folders[$i]}" >/dev/null; then
        echo "bench: ${names[$i]} wrote another site" >&2
        exit 1
    fi
done

load_begin "$RESULTS/threads-load.tsv"
echo "== $ROUNDS rounds of the compile on every combination of reading and page threads" >&2
for round in $(seq 1 "$ROUNDS"); do
    load_round "$RESULTS/threads-load.tsv"
    warmup=0
    [[ $round == 1 ]] && warmup=1
    prepares=() command_names=()
    for i in "${!names[@]}"; do
        d=$T/empty/${folders[$i]}
        prepares+=(--prepare "bash -c 'rm -rf $d && mkdir $d'")
        command_names+=(--command-name "${names[$i]}")
    done
    hyperfine -N --style basic --warmup "$warmup" --runs "$RUNS" "${prepares[@]}" "${command_names[@]}" \
        --export-json "$RESULTS/threads-round-$round-empty.json" "${empty_cmds[@]}" >>"$RESULTS/threads.log"
    hyperfine -N --style basic --warmup "$warmup" --runs "$RUNS" "${command_names[@]}" \
        --export-json "$RESULTS/threads-round-$round-same.json" "${same_cmds[@]}" >>"$RESULTS/threads.log"
done
load_end "$RESULTS/threads-load.tsv"
for i in "${!names[@]}"; do
    if ! diff -r -q "$T/same/default" "$T/empty/${folders[$i]}" >/dev/null; then
        echo "bench: ${names[$i]} wrote another site" >&2
        exit 1
    fi
done

python3 "$ROOT/bench/summarize_threads.py" "$RESULTS" | tee "$RESULTS/threads.md"
rm -rf "$T"
