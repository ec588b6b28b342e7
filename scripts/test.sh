#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Quillpress and runs every test. By default the
# desktop build is tested as well as the build without the GUI, and the sanitizer builds (address
# and undefined behaviour; threads) run the unit and end-to-end tests. QUILLPRESS_QUICK=1 runs
# the one GUI build only. Every build treats compiler warnings as errors; every tracked C++ file
# must pass the checks of .clang-tidy (the Qt adapter's and the desktop program's in the desktop
# build, every other one in the build without the GUI) and be formatted as .clang-format says.
#
# Set-up, configuring, building and testing write their whole output into log files under
# build/logs/; what is printed is one line a step and the test summary of every build (with the
# output of any test that failed).
set -euo pipefail
cd "$(dirname "$0")/.."

LOGS=$PWD/build/logs
source scripts/quiet.sh

quietly "$LOGS/setup.log" "installing the Debian packages" bash scripts/setup.sh

JOBS=$(nproc)
# The project's C++ files (NUL-separated, relative paths): those git tracks in a checkout, and in
# a source tree that is not one (a release tarball) every one outside the build folders.
cpp_files() {  # <patterns...>
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z "$@"
    else
        local names=() p
        for p in "$@"; do
            if [[ $p == */* ]]; then names+=(-o -path "./$p"); else names+=(-o -name "$p"); fi
        done
        find . \( -path ./build -o -path './build-*' -o -path ./out -o -name node_modules \) -prune \
            -o -type f \( "${names[@]:1}" \) -printf '%P\0' | sort -z
    fi
}
check_format() {
    cpp_files '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}
# The lint reads the compile commands of a build: of the files given, what that build compiles,
# less the fuzz targets.
lint() {  # <build dir> <patterns...>
    local dir=$1 files
    shift
    mapfile -t files < <(cpp_files "$@" | tr '\0' '\n' | grep -v -E '^(tests/fuzz|bench)/' | sed "s|^|$PWD/|")
    run-clang-tidy -p "$dir" -j "$JOBS" -quiet -extra-arg=-Wno-unknown-warning-option "${files[@]}"
}
QT_SOURCES=('ui/qt/*.cpp' 'app/desktop/*.cpp' 'tests/qt/*.cpp')
quietly "$LOGS/format.log" "checking the formatting of every C++ file" check_format

run_build() {  # <build dir> <label regex or ""> <cmake options...>
    local dir=$1 labels=$2 name
    name=$(basename "$dir")
    shift 2
    quietly "$LOGS/$name-configure.log" "configuring $dir" \
        cmake -S . -B "$dir" -G Ninja -DQUILLPRESS_WERROR=ON "$@"
    quietly "$LOGS/$name-build.log" "building $dir" cmake --build "$dir" -j "$JOBS"
    local selection=()
    [[ -z $labels ]] || selection=(-L "$labels")
    echo "== testing $dir (log: $LOGS/$name-test.log)" >&2
    local status=0
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" -j "$JOBS" --output-on-failure "${selection[@]}" \
        >"$LOGS/$name-test.log" 2>&1 || status=$?
    # The summary, and before it the output of every test that failed.
    if ((status != 0)); then
        grep -v -E '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$LOGS/$name-test.log" || true
    else
        sed -n '/tests passed, /,$p' "$LOGS/$name-test.log"
    fi
    return "$status"
}

make_packages() (  # <build dir>
    cd "$1" && rm -f ./*.deb && cpack -G DEB
)
# The Debian packages of a build: lintian must find no error; its warnings are listed.
check_packages() {  # <build dir>
    local dir=$1
    quietly "$LOGS/$(basename "$dir")-packages.log" "building the Debian packages in $dir" make_packages "$dir"
    echo "== lintian on the packages in $dir" >&2
    lintian --quiet --fail-on error --tag-display-limit 0 "$dir"/*.deb
    # A server installs quillpress-cli alone: it must hold the command-line program, the shipped
    # program-folder files and its manual page, and bring neither Qt nor SWORD (whose library
    # recommends a Bible front end). The desktop program and the import build on it.
    local cli desktop sword content needs
    cli=$(echo "$dir"/quillpress-cli_*.deb)
    content=$(dpkg-deb -c "$cli")
    needs=$(dpkg-deb -f "$cli" Depends Recommends)
    for file in usr/bin/quillpress-cli usr/share/quillpress/default.css usr/share/quillpress/help.html \
        usr/share/man/man1/quillpress-cli.1.gz; do
        if ! grep -q " \./$file\$" <<<"$content"; then
            echo "== $cli lacks /$file" >&2
            return 1
        fi
    done
    if grep -q -i -E 'qt6|sword' <<<"$needs" || grep -q -E 'bin/quillpress(-import-sword)?$' <<<"$content"; then
        echo "== $cli holds or needs Qt or SWORD; they belong in quillpress and quillpress-sword" >&2
        return 1
    fi
    for package in "$dir"/quillpress_*.deb "$dir"/quillpress-sword_*.deb; do
        [[ -e $package ]] || continue
        if ! dpkg-deb -f "$package" Depends | tr ',' '\n' | sed 's/^ *//' |
            grep -q -x -F "quillpress-cli (= $(dpkg-deb -f "$package" Version))"; then
            echo "== $package does not depend on quillpress-cli of its own version" >&2
            return 1
        fi
    done
    desktop=$(echo "$dir"/quillpress_*.deb)
    if [[ -e $desktop ]] && dpkg-deb -f "$desktop" Depends | grep -q sword; then
        echo "== $desktop needs SWORD; the import belongs in quillpress-sword" >&2
        return 1
    fi
    sword=$(echo "$dir"/quillpress-sword_*.deb)
    if [[ -e $sword ]] && dpkg-deb -f "$sword" Depends Recommends | grep -q -i qt6; then
        echo "== $sword needs Qt; a server's import must not" >&2
        return 1
    fi
}

run_build build/gui "" -DQUILLPRESS_GUI=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
check_packages build/gui
if [[ ${QUILLPRESS_QUICK:-0} != 1 ]]; then
    run_build build/nogui "" -DQUILLPRESS_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    quietly "$LOGS/lint.log" "linting with clang-tidy" lint build/nogui '*.cpp'
    # Only the Qt sources in the desktop build: the rest is linted above, and the Qt headers make
    # each file slow (about 16 s for these 14 files on 8 threads, against 68 s for the other 250).
    quietly "$LOGS/lint-qt.log" "linting the Qt sources with clang-tidy" lint build/gui "${QT_SOURCES[@]}"
    run_build build/sanitize "unit|e2e" -DQUILLPRESS_GUI=OFF -DQUILLPRESS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    # Pages are built and put in place on threads of their own.
    run_build build/threads "unit|e2e" -DQUILLPRESS_GUI=OFF -DQUILLPRESS_SANITIZE_THREADS=ON -DCMAKE_BUILD_TYPE=Debug
fi
