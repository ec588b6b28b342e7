#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Quillpress needs,
# skipping what is already there. Safe to run again. Needs root or sudo for apt-get.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libsword-dev sword-text-kjv sword-text-web sword-text-sparv
  clang libclang-rt-14-dev
  xvfb xauth chromium hyperfine hugo
  dpkg-dev file python3 time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
