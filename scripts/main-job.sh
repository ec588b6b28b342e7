#!/usr/bin/env bash
# The main job: on a fresh Debian 12 machine, installs what is missing, builds quillpress-cli,
# imports the King James Version from Debian's SWORD module into a host installation under out/,
# and compiles it into a web site. The last two lines printed are the site's folder and its
# index page. Set-up, build, import and compile write their whole output into log files under
# out/logs/ and print one line each, naming the log.
#
#   bash scripts/main-job.sh [SITE_FOLDER]     (default: out/site in the repository)
#
# Settings live in a private XDG_CONFIG_HOME under out/, so the user's own are never touched.
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)

site=${1:-$root/out/site}
[[ $site == /* ]] || site=$caller/$site

logs=$root/out/logs
source scripts/quiet.sh

quietly "$logs/setup.log" "installing the Debian packages the main job needs" bash scripts/setup.sh main
quietly "$logs/configure.log" "configuring build/main" \
    cmake -S . -B build/main -G Ninja -DQUILLPRESS_GUI=OFF -DQUILLPRESS_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
quietly "$logs/build.log" "building quillpress-cli" cmake --build build/main -j "$(nproc)" --target quillpress-cli
cli=$root/build/main/bin/quillpress-cli

export XDG_CONFIG_HOME=$root/out/config
# The build folder holds the shipped program-folder files.
export QUILLPRESS_PROGRAM_DIR=$root/build/main/bin
mkdir -p "$XDG_CONFIG_HOME" "$site"
site=$(cd "$site" && pwd)

quietly "$logs/import.log" "importing the KJV into out/host" \
    "$cli" import-sword KJV --host "$root/out/host" --register --force

# The pages declare the character set of the imported text: the "utf-8" entry of enc.txt.
charset=$(tr -d '\r' <ship/enc.txt | sed -n 's/^"\(utf-8\)","\([^"]*\)".*$/\1 \2/p' | head -n 1)
"$cli" settings set Charset "$charset"

quietly "$logs/compile.log" "compiling the KJV into $site" \
    "$cli" compile --bible KJV --output "$site" --root index.html

echo "The site is ready:"
echo "$site"
echo "$site/index.html"
