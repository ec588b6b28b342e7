#!/usr/bin/env bash
# Installs the Debian packages Quillpress needs, skipping what is already there. Safe to run
# again. Needs root or sudo for apt-get.
#
#   bash scripts/setup.sh        everything: building both programs, every test, the benchmark,
#                                fuzzing and the formatting and lint checks
#                                (and, from the npm registry, what the browser tests load
#                                pages with: tests/browser/node/package.json)
#   bash scripts/setup.sh main   only what the main job needs: building quillpress-cli and the
#                                King James Version's SWORD module
#
# What apt-get prints goes to stderr, or to the file SETUP_LOG names (appended).
set -euo pipefail

MAIN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libicu-dev libsword-dev libzip-dev zlib1g-dev libxxhash-dev libcli11-dev sword-text-kjv
)
ALL_PACKAGES=(
  "${MAIN_PACKAGES[@]}" git
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  sword-text-web sword-text-sparv libsword-utils fonts-sil-ezra
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xauth chromium tidy hyperfine hugo
  dpkg-dev file python3 time
  help2man lintian
  default-jre-headless
)

case ${1:-all} in
  main) PACKAGES=("${MAIN_PACKAGES[@]}") ;;
  all) PACKAGES=("${ALL_PACKAGES[@]}") ;;
  *) echo "usage: setup.sh [main|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js and npm come from Debian unless the machine has its own.
if [[ ${1:-all} == all ]]; then
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi

install_node_packages() {
  local folder
  folder="$(dirname "$0")/../tests/browser/node"
  # npm ci again only when the lock file changed since the last install.
  if [[ ! -f $folder/node_modules/.package-lock.json ||
        $folder/package-lock.json -nt $folder/node_modules/.package-lock.json ]]; then
    # No install scripts: the only one would fetch a Java runtime, and Debian's is used.
    (cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund) >>"${SETUP_LOG:-/dev/stderr}" 2>&1
  fi
}

if ((${#missing[@]} == 0)); then
  [[ ${1:-all} == all ]] && install_node_packages
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
{
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
} >>"${SETUP_LOG:-/dev/stderr}" 2>&1
[[ ${1:-all} == all ]] && install_node_packages
exit 0
