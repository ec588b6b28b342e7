#!/usr/bin/env bash
# Measures what installing the Debian packages adds to a fresh Debian 12 root, as apt-get
# counts it, and prints the README's table; then installs the server's packages in a copy of the
# root and imports and compiles the KJV there. Needs root (debootstrap, chroot, mount) and the
# network.
#
#   bash scripts/package-size.sh [ROOT]      (JOBS=N: build on N cores, default all)
#
# ROOT (default build/package-root) is made with `debootstrap --variant=minbase bookworm` when
# it holds no system yet, and is only read afterwards: apt-get is asked what it would install
# and answered No, so the same root serves every run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(id -u) -ne 0 ]]; then
    echo "package-size.sh: needs root, for debootstrap and chroot" >&2
    exit 2
fi
ROOT=$(realpath -m "${1:-build/package-root}")
LOGS=$PWD/build/logs
source scripts/quiet.sh

quietly "$LOGS/setup.log" "installing the Debian packages" bash scripts/setup.sh
if ! command -v debootstrap >/dev/null; then
    quietly "$LOGS/setup.log" "installing debootstrap" \
        env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

quietly "$LOGS/package-configure.log" "configuring build/package" \
    cmake -S . -B build/package -G Ninja -DQUILLPRESS_GUI=ON -DQUILLPRESS_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
quietly "$LOGS/package-build.log" "building build/package" cmake --build build/package -j "${JOBS:-$(nproc)}"
quietly "$LOGS/package-cpack.log" "making the packages" bash -c 'cd build/package && rm -f ./*.deb && cpack -G DEB'

if [[ ! -f $ROOT/etc/debian_version ]]; then
    quietly "$LOGS/package-root.log" "making a Debian 12 root in $ROOT" debootstrap --variant=minbase bookworm "$ROOT"
fi
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
quietly "$LOGS/package-root.log" "reading the package lists in $ROOT" chroot "$ROOT" apt-get update
mkdir -p "$ROOT/debs"
rm -f "$ROOT"/debs/*.deb
cp build/package/*.deb "$ROOT/debs/"
cli=$(cd "$ROOT/debs" && ls quillpress-cli_*.deb)
desktop=$(cd "$ROOT/debs" && ls quillpress_*.deb)
sword=$(cd "$ROOT/debs" && ls quillpress-sword_*.deb)

# Packages that are a SWORD front end, apart from the import itself.
FRONT_ENDS=$(chroot "$ROOT" apt-cache showpkg sword-frontend |
    sed -n '/^Reverse Provides:/,$p' | awk 'NR > 1 && $1 != "quillpress-sword" {print $1}')

# <what> <apt-get install arguments...>: one row of the table.
measure() {
    local what=$1
    shift
    local answer new space front
    answer=$(chroot "$ROOT" apt-get install --assume-no "$@" 2>&1 || true)
    new=$(sed -n 's/.* \([0-9]\+\) newly installed.*/\1/p' <<<"$answer")
    space=$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\./\1/p' <<<"$answer")
    front=""
    if [[ -n $FRONT_ENDS ]]; then
        front=$(chroot "$ROOT" apt-get install --simulate "$@" 2>/dev/null | awk '/^Inst /{print $2}' |
            grep -x -F "$FRONT_ENDS" | paste -sd, || true)
    fi
    echo "| \`$what\` | $new | $space | ${front:-none} |"
}

echo "| Command | Packages | Disk space | Bible front end |"
echo "|---|---:|---:|---|"
# A server: the command-line program alone, then with the import.
measure "apt-get install ./$cli" "/debs/$cli"
measure "apt-get install --no-install-recommends ./$cli" --no-install-recommends "/debs/$cli"
measure "apt-get install ./$cli ./$sword" "/debs/$cli" "/debs/$sword"
measure "apt-get install --no-install-recommends ./$cli ./$sword" --no-install-recommends "/debs/$cli" "/debs/$sword"
# A desktop: the desktop program needs the command-line one, which no repository offers here,
# so both are given; then all three.
measure "apt-get install ./$cli ./$desktop" "/debs/$cli" "/debs/$desktop"
measure "apt-get install --no-install-recommends ./$cli ./$desktop" --no-install-recommends "/debs/$cli" "/debs/$desktop"
measure "apt-get install ./$cli ./$desktop ./$sword" "/debs/$cli" "/debs/$desktop" "/debs/$sword"

# What the README promises a server: on a copy of the root (the root itself stays untouched), the
# command-line program and the import alone import the KJV and compile it, with no Qt installed.
SERVER=$(mktemp -d "${TMPDIR:-/tmp}/quillpress-server.XXXXXX")
cleanup_server() {
    umount "$SERVER/root/proc" 2>/dev/null || true
    rm -rf "$SERVER"
}
trap cleanup_server EXIT
cp -a "$ROOT" "$SERVER/root"
quietly "$LOGS/package-server-install.log" "installing ./$cli ./$sword in a copy of $ROOT" \
    chroot "$SERVER/root" env DEBIAN_FRONTEND=noninteractive apt-get install -y "/debs/$cli" "/debs/$sword"
# The program finds its own folder, and so the import program, through /proc.
mount -t proc proc "$SERVER/root/proc"
quietly "$LOGS/package-server-compile.log" "importing the KJV and compiling it there" \
    chroot "$SERVER/root" env HOME=/root sh -c 'cd /root &&
        quillpress-cli import-sword KJV --host /root/host --register &&
        quillpress-cli compile --output /root/site --root index.html'
pages=$(find "$SERVER/root/root/site" -name '*.html' | wc -l)
qt=$(chroot "$SERVER/root" dpkg-query -W -f '${Package}\n' | grep -c '^libqt6' || true)
echo "A server with quillpress-cli and quillpress-sword alone: $pages pages compiled, $qt Qt packages installed."
