#!/usr/bin/env bash
# Builds the Debian package of KVZ_Calcs: dist/kvz-calcs_<version>-1_<arch>.deb, with
# hardening flags, stripped programs and dependencies from dpkg-shlibdeps. With a target
# (aarch64-linux-gnu, arm-linux-gnueabihf), the package for that CPU, cross-built against
# Debian's multiarch libraries of it (scripts/deps.sh test installs them).
# SOURCE_DATE_EPOCH (default: the time of the checked-out commit) dates every file in it, so
# the same commit gives the same bytes.
# Usage: scripts/deb.sh [BUILD_FOLDER [TARGET]]   (default build/deb, this machine)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/deb}
target=${2:-}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH TZ=UTC
umask 022

cross=()
if [ -n "$target" ]; then
    cross=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$target.cmake")
    case $target in
    aarch64-linux-gnu) export DEB_HOST_ARCH=arm64 ;;
    arm-linux-gnueabihf) export DEB_HOST_ARCH=armhf ;;
    *) echo "no Debian architecture known for $target"; exit 2 ;;
    esac
    export DEB_HOST_MULTIARCH=$target DEB_HOST_GNU_TYPE=$target
fi
cmake -S . -B "$build" "${cross[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVZ_WERROR=ON \
      -DKVZ_BUILD_TESTS=OFF -DKVZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
mkdir -p dist
for deb in "$build"/cpack/*.deb; do
    cp "$deb" dist/
    echo "package: dist/$(basename "$deb") ($(du -h "$deb" | cut -f1))"
done
