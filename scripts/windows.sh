#!/usr/bin/env bash
# Builds the Windows x86-64 program on Debian 12 and proves it under Wine:
#   1. installs what is missing (MinGW-w64, Wine, Qt's host tools, the check's tools);
#   2. builds a static, Widgets-only Qt for Windows from Debian's qt6-base source package,
#      once, into a cache folder outside the build tree (rebuilt when its configure line
#      changes);
#   3. cross-builds KVZ_Calcs.exe and kvz-bill.exe against it;
#   4. packs dist/KVZ_Calcs-<version>-win64.zip (the executables signed first when
#      KVZ_SIGN_CERT and KVZ_SIGN_KEY name a certificate and its key: scripts/sign.sh);
#   5. runs the program under Wine on a virtual X server and checks the window
#      (tests/windows/check.sh; a failed check fails the script). Screenshots are left in
#      dist/.
# Usage: scripts/windows.sh [--qt-only|--no-check]
# KVZ_CACHE chooses the cache folder (default ~/.cache/kvz_calcs). SOURCE_DATE_EPOCH (default:
# the time of the checked-out commit) stamps the executables and the zip, so that the same
# commit gives the same bytes.
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
cd "$(dirname "$0")/.."
repo=$PWD
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH TZ=UTC
mode=${1:-all}
cache=${KVZ_CACHE:-$HOME/.cache/kvz_calcs}
jobs=$(nproc)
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
# The stamp names the configure line and the toolchain file's content, not the folder this
# checkout is in: every clone shares one Qt.
qt_stamp="$({ printf '%s\n' "${qt_configure[@]}" | sed "s|$repo|SOURCE|g"; cat "$toolchain"; } \
    | sha256sum | cut -c1-16)"

# One run builds Qt while any other waits for it (a second build would remove the first's
# folders under it).
mkdir -p "$cache"
exec 8>"$cache/qt6-mingw64.lock"
flock 8
if [ -f "$qt_prefix/.kvz-stamp" ] && [ "$(cat "$qt_prefix/.kvz-stamp")" = "$qt_stamp" ]; then
    echo "Qt for Windows: reusing $qt_prefix"
else
    step "Qt for Windows: source"
    t0=$(date +%s)
    mkdir -p "$qt_src_root"
    src_dir=$(find "$qt_src_root" -maxdepth 1 -type d -name 'qt6-base-*' | sed -n 1p)
    if [ -z "$src_dir" ]; then
        # Debian's source package, with Debian's patches applied.
        bash scripts/deb-src.sh qt6-base
        (cd "$qt_src_root" && apt-get source -qq qt6-base)
        src_dir=$(find "$qt_src_root" -maxdepth 1 -type d -name 'qt6-base-*' | sed -n 1p)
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
    rm -rf "$build_dir" # 2.5 GB of objects, not needed once Qt is installed
    echo "$qt_stamp" > "$qt_prefix/.kvz-stamp"
    echo "Qt for Windows built in $(elapsed "$t0")"
fi
flock -u 8
[ "$mode" = --qt-only ] && exit 0

# --- 3. the program ------------------------------------------------------------------------
step "KVZ_Calcs.exe and kvz-bill.exe"
t0=$(date +%s)
build=build/windows
# The preset's toolchain chains Qt's (its prefix, the host tools) to the project's own, and
# finds the Qt in KVZ_CACHE.
export KVZ_CACHE=$cache CMAKE_BUILD_PARALLEL_LEVEL=$jobs
cmake --workflow --preset windows >/dev/null
echo "built in $(elapsed "$t0")"

exe=$build/app/KVZ_Calcs.exe
bill=$build/tools/kvz-bill.exe
objdump=x86_64-w64-mingw32-objdump
# A GUI program (no console window behind it) that needs no DLL beyond Windows' own.
headers=$("$objdump" -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || { echo "not a GUI-subsystem program"; exit 1; }
system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|OLE32|OLEAUT32|COMDLG32|WS2_32|WINMM|IMM32|UXTHEME|DWMAPI|VERSION|NETAPI32|USERENV|MPR|SHLWAPI|SHCORE|SETUPAPI|WTSAPI32|D2D1|D3D11|D3D9|D3D12|DXGI|DWRITE|DXGUID|AUTHZ|CRYPT32|RPCRT4|msvcrt|UCRTBASE|api-ms-win-.*)\.dll$'
for f in "$exe" "$bill"; do
    imports=$("$objdump" -p "$f" | sed -n 's/^\s*DLL Name: //p')
    others=$(grep -viE "$system_dlls" <<<"$imports" || true)
    [ -z "$others" ] || { echo "$f needs DLLs that Windows does not have: $others"; exit 1; }
done
# The icon and the version block, read back from the executable.
x86_64-w64-mingw32-windres -i "$exe" -O rc -o "$build/exe-resources.rc" 2>/dev/null
x86_64-w64-mingw32-windres --preprocessor=cpp -c 65001 "$build/generated/kvz_calcs.rc" -O rc \
    -o "$build/source-resources.rc"
icon_data() { sed -n '/RT_ICON \*\//,/^END/p' "$1" | tail -n +2; }
if ! grep -q '"MAINICON" 14' "$build/exe-resources.rc" \
    || [ "$(icon_data "$build/exe-resources.rc")" != "$(icon_data "$build/source-resources.rc")" ]; then
    echo "the executable's MAINICON is not the program's icon"
    exit 1
fi
version=$(bash scripts/version.sh)
if ! grep -q "VALUE \"FileVersion\", \"$version.0\"" "$build/exe-resources.rc" \
    || ! grep -q "VALUE \"ProductVersion\", \"${version%.*}\"" "$build/exe-resources.rc" \
    || ! grep -q 'BLOCK "040804E5"' "$build/exe-resources.rc"; then
    echo "the version block did not read back"
    exit 1
fi

# --- 4. the package ------------------------------------------------------------------------
step "Package"
stage=$build/package/KVZ_Calcs-$version-win64
rm -rf "$build/package" && mkdir -p "$stage/licenses"
x86_64-w64-mingw32-strip -o "$stage/KVZ_Calcs.exe" "$exe"
x86_64-w64-mingw32-strip -o "$stage/kvz-bill.exe" "$bill"
if "$objdump" -h "$stage/KVZ_Calcs.exe" "$stage/kvz-bill.exe" | grep '\.debug' >/dev/null; then
    echo "debug sections left in the packed executables"; exit 1
fi
cp LICENSE "$stage/LICENSE.txt"
sed "s/@PRODUCT_VERSION@/${version%.*}/g" resources/windows/README.txt.in > "$stage/README.txt"
qt_src=$(find "$qt_src_root" -maxdepth 1 -type d -name 'qt6-base-*' | sed -n 1p)
cp "$qt_src/LICENSES/LGPL-3.0-only.txt" "$qt_src/LICENSES/GPL-3.0-only.txt" "$stage/licenses/"
qt_version=$(cd "$qt_src" && dpkg-parsechangelog -S Version 2>/dev/null || echo 6.4.2)
qt_line=$(printf '%s ' "${qt_configure[@]}" | sed -e "s|$cache|CACHE|g" -e "s|$repo|SOURCE|g")
sed -e "s|@QT_VERSION@|$qt_version|g" -e "s|@QT_CONFIGURE@|$qt_line|" \
    -e "s|@CONTACT@|$(bash scripts/version.sh contact)|" \
    resources/windows/QT-NOTICE.txt > "$stage/licenses/QT-NOTICE.txt"
# Windows readers expect CR LF in text files.
for f in "$stage"/*.txt "$stage"/licenses/*.txt; do sed -i 's/\r*$/\r/' "$f"; done
bash scripts/sign.sh "$stage/KVZ_Calcs.exe" "$stage/kvz-bill.exe"
mkdir -p dist
zip_file=$PWD/dist/KVZ_Calcs-$version-win64.zip
rm -f "$zip_file"
# The same bytes from the same commit: file times pinned, names in one order, no extra
# fields (owner, Unix times), no folder entries.
find "$build/package" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$build/package" && find "KVZ_Calcs-$version-win64" -type f | LC_ALL=C sort \
    | zip -q -X -D "$zip_file" -@)
echo "package: $zip_file ($(du -h "$zip_file" | cut -f1)); KVZ_Calcs.exe $(du -h "$stage/KVZ_Calcs.exe" | cut -f1)"
[ "$mode" = --no-check ] && exit 0

# --- 5. the check under Wine ---------------------------------------------------------------
step "Check under Wine"
t0=$(date +%s)
bash tests/windows/check.sh "$stage/KVZ_Calcs.exe" "$stage/kvz-bill.exe" dist
echo "checked in $(elapsed "$t0")"
