#!/usr/bin/env bash
# Builds the browser edition: the bill in WebAssembly and the page generated from the form.
#   1. installs what is missing (emscripten, and Debian's GMP and MPFR sources);
#   2. builds GMP and MPFR for WebAssembly, once, into a cache folder outside the build tree
#      (the bill's 80-bit extended arithmetic is MPFR's there: WebAssembly's long double is
#      128-bit);
#   3. builds the page: dist/web/index.html (one file that works opened from a folder), the
#      web-app manifest, the icons and the service worker beside it, and
#      dist/KVZ_Calcs-<version>-web.zip holding that folder.
# Usage: scripts/web.sh [--libs-only | --test | --serve [PORT]]
#   --libs-only  stops after step 2;
#   --test       builds, then runs the bill's tests under node and the page's in headless
#                Chromium (ctest in build/web);
#   --serve      builds, then serves dist/web on 127.0.0.1 (default port 8495) for a look.
# KVZ_CACHE chooses the cache folder (default ~/.cache/kvz_calcs). SOURCE_DATE_EPOCH (default:
# the time of the checked-out commit) stamps the zip, so that the same commit gives the same
# bytes.
set -euo pipefail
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

# --- 2. GMP and MPFR for WebAssembly -------------------------------------------------------
libs=$cache/wasm-libs
src_root=$cache/wasm-src
emcc_version=$(emcc --version | head -n 1)
gmp_version=$(apt-cache policy libgmp-dev | sed -n 's/^ *Candidate: //p')
mpfr_version=$(apt-cache policy libmpfr-dev | sed -n 's/^ *Candidate: //p')
cflags="-Oz -ffile-prefix-map=$src_root/="
libs_stamp=$(printf '%s\n' "$emcc_version" "$gmp_version" "$mpfr_version" "$cflags" \
    | sha256sum | cut -c1-16)

if [ -f "$libs/.kvz-stamp" ] && [ "$(cat "$libs/.kvz-stamp")" = "$libs_stamp" ]; then
    echo "GMP and MPFR for WebAssembly: reusing $libs"
else
    step "GMP and MPFR for WebAssembly (about 6 minutes of CPU, once)"
    t0=$(date +%s)
    bash scripts/deb-src.sh "gmp and mpfr4"
    rm -rf "$src_root" "$libs"
    mkdir -p "$src_root"
    (cd "$src_root" && apt-get source -qq gmp mpfr4) >/dev/null 2>&1 \
        || (cd "$src_root" && apt-get source gmp mpfr4)
    gmp_src=$(find "$src_root" -maxdepth 1 -type d -name 'gmp-*' | head -n 1)
    mpfr_src=$(find "$src_root" -maxdepth 1 -type d -name 'mpfr4-*' | head -n 1)
    # Debian's GMP tarball leaves out the manual; its folder's Makefile does nothing.
    mkdir -p "$gmp_src/doc"
    printf 'all:\n.DEFAULT:\n\t@:\n' >"$gmp_src/doc/Makefile.in"
    log=$src_root/build.log
    build_libs() { # each step only after the one before succeeded
        cd "$gmp_src" \
            && emconfigure ./configure --host=none --disable-assembly --enable-static \
                --disable-shared --prefix="$libs" CFLAGS="$cflags" \
            && emmake make -j"$jobs" && emmake make install \
            && cd "$mpfr_src" \
            && emconfigure ./configure --host=none --enable-static --disable-shared \
                --with-gmp="$libs" --prefix="$libs" CFLAGS="$cflags" \
            && emmake make -j"$jobs" && emmake make install
    }
    if ! (build_libs) >"$log" 2>&1; then
        tail -n 40 "$log"
        exit 1
    fi
    # The licences that the static libraries ask to travel with them.
    mkdir -p "$libs/licences"
    cp "$gmp_src/COPYING.LESSERv3" "$libs/licences/GMP-COPYING.LESSERv3"
    cp "$gmp_src/COPYINGv3" "$libs/licences/GMP-COPYINGv3"
    cp "$mpfr_src/COPYING.LESSER" "$libs/licences/MPFR-COPYING.LESSER"
    echo "$gmp_version" >"$libs/licences/GMP-VERSION"
    echo "$mpfr_version" >"$libs/licences/MPFR-VERSION"
    echo "$libs_stamp" >"$libs/.kvz-stamp"
    echo "GMP and MPFR built in $(elapsed "$t0")"
fi
[ "$mode" = --libs-only ] && exit 0

# --- 3. the page ---------------------------------------------------------------------------
step "The page"
t0=$(date +%s)
build=${KVZ_WEB_BUILD:-$repo/build/web}
version=$(sed -n 's/^project(KVZ_Calcs VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# pkg-config finds the WebAssembly MPFR only; node runs the bill's tests ("experimental
# fetch" off: emscripten's loader under Debian's node expects it so).
PKG_CONFIG_LIBDIR=$libs/lib/pkgconfig PKG_CONFIG_PATH='' \
    emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DKVZ_BUILD_GUI=OFF \
    -DKVZ_HARDEN=OFF -DKVZ_WERROR=ON -DKVZ_STRICT_DEPENDENCIES=ON -DKVZ_SOFT_EXTENDED=ON \
    -DKVZ_WEB_LICENCES="$libs/licences" -DCMAKE_EXE_LINKER_FLAGS="-L$libs/lib" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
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
    step "Tests: the bill under node, the page in headless Chromium"
    ctest --test-dir "$build" --output-on-failure
    echo "Screenshots: $build/screenshots"
elif [ "$mode" = --serve ]; then
    port=${2:-8495}
    step "Serving dist/web on http://127.0.0.1:$port/ (Ctrl+C ends)"
    exec python3 -m http.server --bind 127.0.0.1 --directory dist/web "$port"
fi
