#!/usr/bin/env bash
# Builds the Windows x86-64 program on Debian 12 and proves it under Wine:
#   1. installs what is missing (MinGW-w64, Wine, Qt's host tools, the check's tools);
#   2. builds a static, Widgets-only Qt for Windows from Debian's qt6-base source package,
#      once, into a cache folder outside the build tree (rebuilt when its configure line
#      changes);
#   3. cross-builds KVZ_Calcs.exe and kvz-bill.exe against it;
#   4. packs dist/KVZ_Calcs-<version>-win64.zip;
#   5. runs the program under Wine on a virtual X server and checks the window (a failed
#      check fails the script). Screenshots are left in dist/.
# Usage: scripts/windows.sh [--qt-only|--no-check]
# KVZ_CACHE chooses the cache folder (default ~/.cache/kvz_calcs).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
mode=${1:-all}
cache=${KVZ_CACHE:-$HOME/.cache/kvz_calcs}
jobs=$(nproc)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

step() { printf '\n== %s (%s)\n' "$1" "$(date +%H:%M:%S)"; }
elapsed() { echo "$(( $(date +%s) - $1 )) s"; }

# --- 1. packages ---------------------------------------------------------------------------
step "Packages"
bash scripts/deps.sh windows

# --- 2. Qt for Windows ---------------------------------------------------------------------
qt_prefix=$cache/qt6-mingw64
qt_src_root=$cache/qt6-src
toolchain=$repo/cmake/toolchains/x86_64-w64-mingw32.cmake
# Widgets only, static, with the C and C++ runtimes linked in, so that the program is one
# executable needing nothing beyond Windows' own DLLs. Debian's tarball has no
# src/3rdparty/wintab, hence no tablet events. Moc, rcc and uic come from Debian's own Qt.
qt_configure=(
    -prefix "$qt_prefix" -release -static -static-runtime -xplatform win32-g++
    -qt-host-path /usr -no-opengl -no-dbus -no-icu -no-pkg-config
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -no-feature-sql
    -no-feature-network -no-feature-testlib -no-feature-xml -no-feature-printsupport
    -no-feature-concurrent -no-feature-vulkan -no-feature-tabletevent
    -nomake examples -nomake tests
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
qt_stamp="$(printf '%s\n' "${qt_configure[@]}" | sha256sum | cut -c1-16)"

if [ -f "$qt_prefix/.kvz-stamp" ] && [ "$(cat "$qt_prefix/.kvz-stamp")" = "$qt_stamp" ]; then
    echo "Qt for Windows: reusing $qt_prefix"
else
    step "Qt for Windows: source"
    t0=$(date +%s)
    mkdir -p "$qt_src_root"
    src_dir=$(find "$qt_src_root" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    if [ -z "$src_dir" ]; then
        # Debian's source package, with Debian's patches applied.
        if ! ls /etc/apt/sources.list.d/*deb-src* >/dev/null 2>&1 \
            && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d; then
            echo "Enabling Debian's source packages (deb-src) for qt6-base"
            "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kvz-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
            "${sudo_cmd[@]}" apt-get update -qq
        fi
        (cd "$qt_src_root" && apt-get source -qq qt6-base)
        src_dir=$(find "$qt_src_root" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    fi
    echo "source: $src_dir"

    step "Qt for Windows: configure and build (long: about an hour and a half on 2 cores)"
    build_dir=$cache/qt6-build
    rm -rf "$build_dir" "$qt_prefix"
    mkdir -p "$build_dir"
    (cd "$build_dir" && "$src_dir/configure" "${qt_configure[@]}") > "$cache/qt-configure.log" 2>&1 \
        || { tail -n 40 "$cache/qt-configure.log"; exit 1; }
    cmake --build "$build_dir" --parallel "$jobs" > "$cache/qt-build.log" 2>&1 \
        || { tail -n 40 "$cache/qt-build.log"; exit 1; }
    cmake --install "$build_dir" > "$cache/qt-install.log" 2>&1
    echo "$qt_stamp" > "$qt_prefix/.kvz-stamp"
    echo "Qt for Windows built in $(elapsed "$t0")"
fi
[ "$mode" = --qt-only ] && exit 0
