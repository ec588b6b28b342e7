#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Quillpress and runs every test. By default the
# desktop build is tested as well as the build without the GUI, and the sanitizer builds (address
# and undefined behaviour; threads) run the unit and end-to-end tests. QUILLPRESS_QUICK=1 runs
# the one GUI build only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=$(nproc)
run_build() {  # <build dir> <label regex or ""> <cmake options...>
    local dir=$1 labels=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
    if [[ -n $labels ]]; then
        QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" -j "$JOBS" --output-on-failure -L "$labels"
    else
        QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" -j "$JOBS" --output-on-failure
    fi
}

run_build build/gui "" -DQUILLPRESS_GUI=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [[ ${QUILLPRESS_QUICK:-0} != 1 ]]; then
    run_build build/nogui "" -DQUILLPRESS_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    run_build build/sanitize "unit|e2e" -DQUILLPRESS_GUI=OFF -DQUILLPRESS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    # Pages are put in place on threads of their own.
    run_build build/threads "unit|e2e" -DQUILLPRESS_GUI=OFF -DQUILLPRESS_SANITIZE_THREADS=ON -DCMAKE_BUILD_TYPE=Debug
fi
