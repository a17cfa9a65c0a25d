#!/usr/bin/env bash
# Builds the browser edition: the bill in WebAssembly and the page generated from the form.
#   1. installs what is missing (emscripten, node, the browsers of the tests);
#   2. builds the page: dist/web/index.html (one file that works opened from a folder), the
#      web-app manifest, the icons and the service worker beside it, and
#      dist/KVZ_Calcs-<version>-web.zip holding that folder. The bill's 80-bit extended
#      arithmetic is the compact software type there (billing/compactextended.h), as
#      WebAssembly's long double is 128-bit; it needs no library.
# Usage: scripts/web.sh [--test | --serve [PORT]]
#   --test       builds, then runs the bill's tests under node, the page's in the three
#                engines (Chromium, WebKitGTK, Firefox ESR) and Lighthouse's audit of it
#                (ctest in build/web);
#   --serve      builds, then serves dist/web on 127.0.0.1 (default port 8495) for a look.
# KVZ_CACHE chooses the cache folder of the tests' npm tools (default ~/.cache/kvz_calcs); runs
# at the same moment share it, the tools installed by one of them while the others wait
# (flock), in a folder of its own that is moved into place once whole. SOURCE_DATE_EPOCH (default:
# the time of the checked-out commit) stamps the zip, so that the same commit gives the same
# bytes.
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
cd "$(dirname "$0")/.."
repo=$PWD
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
mode=${1:-all}
cache=${KVZ_CACHE:-$HOME/.cache/kvz_calcs}
jobs=$(nproc)
export DEBIAN_FRONTEND=noninteractive
# Debian's node does not look in Debian's own module folder, where emscripten's helpers are.
export NODE_PATH=/usr/share/nodejs

step() { printf '\n== %s (%s)\n' "$1" "$(date +%H:%M:%S)"; }
elapsed() { echo "$(($(date +%s) - $1)) s"; }

# --- 1. packages ---------------------------------------------------------------------------
step "Packages"
bash scripts/deps.sh web

mkdir -p "$cache"

# --- the page's test tools from npm: puppeteer-core (Firefox) and Lighthouse ----------------
# Installed from the lock file beside the tests, once per lock file, into the cache.
node_modules=
if [ "$mode" = --test ]; then
    tools_stamp=$(cat tests/web/package.json tests/web/package-lock.json | sha256sum | cut -c1-16)
    tools=$cache/npm-tools-$tools_stamp
    exec 7>"$cache/npm-tools.lock"
    flock 7
    if [ ! -f "$tools/.kvz-stamp" ]; then
        step "The page's test tools from npm (puppeteer-core, Lighthouse)"
        work=$(mktemp -d "$cache/npm-tools.XXXXXX")
        # shellcheck disable=SC2064 # the folder is known now
        trap "rm -rf '$work'" EXIT
        cp tests/web/package.json tests/web/package-lock.json "$work/"
        # No browser download: the tests use Debian's chromium and firefox-esr.
        (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
        echo "$tools_stamp" >"$work/.kvz-stamp"
        # Tools of older lock files go once unused for a week (another checkout may still
        # be on one).
        find "$cache" -maxdepth 1 -name 'npm-tools-*' ! -name "$(basename "$tools")" \
            -mtime +7 -exec rm -rf {} +
        mv "$work" "$tools"
        trap - EXIT
    fi
    # The folder's time is its last use, which the clean-up above goes by.
    touch "$tools"
    flock -u 7
    node_modules=$tools/node_modules
fi

# --- 2. the page ---------------------------------------------------------------------------
step "The page"
t0=$(date +%s)
build=$repo/build/web
# Two runs in one checkout take turns at the build folder and dist/.
mkdir -p "$repo/build"
exec 6>"$repo/build/.web.lock"
flock 6
version=$(bash scripts/version.sh)
# The web preset: emscripten's toolchain file, the compact extended type, node as the tests'
# emulator ("experimental fetch" off: emscripten's loader under Debian's node expects it so).
KVZ_WEB_NODE_MODULES=$node_modules cmake --preset web >/dev/null
cmake --build "$build" --parallel "$jobs"
rm -rf dist/web
mkdir -p dist
cp -r "$build/page" dist/web
# The zip: the folder under one name, its files in one order with the commit's time, so that
# the same commit gives the same bytes.
zip_name=KVZ_Calcs-$version-web
rm -rf "$build/zip" "dist/$zip_name.zip"
mkdir -p "$build/zip"
cp -r dist/web "$build/zip/$zip_name"
find "$build/zip" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$build/zip" && find "$zip_name" -print | LC_ALL=C sort | zip -q -X -D -@ "$repo/dist/$zip_name.zip")
echo "dist/web/index.html: $(stat -c %s dist/web/index.html) bytes," \
    "$(gzip -9n <dist/web/index.html | wc -c) gzipped"
echo "dist/$zip_name.zip"
echo "The page built in $(elapsed "$t0")"

if [ "$mode" = --test ]; then
    step "Tests: the bill under node, the page in Chromium, WebKit and Firefox, Lighthouse"
    ctest --test-dir "$build" --output-on-failure
    echo "Screenshots: $build/screenshots"
elif [ "$mode" = --serve ]; then
    port=${2:-8495}
    step "Serving dist/web on http://127.0.0.1:$port/ (Ctrl+C ends)"
    exec python3 -m http.server --bind 127.0.0.1 --directory dist/web "$port"
fi
