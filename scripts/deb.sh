#!/usr/bin/env bash
# Builds the Debian package of KVZ_Calcs for this machine: dist/kvz-calcs_<version>-1_<arch>.deb,
# with hardening flags, stripped programs and dependencies from dpkg-shlibdeps.
# SOURCE_DATE_EPOCH (default: the time of the checked-out commit) dates every file in it, so
# the same commit gives the same bytes.
# Usage: scripts/deb.sh [BUILD_FOLDER]   (default build/deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/deb}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH TZ=UTC
umask 022

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVZ_WERROR=ON -DKVZ_BUILD_TESTS=OFF \
      -DKVZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
mkdir -p dist
for deb in "$build"/cpack/*.deb; do
    cp "$deb" dist/
    echo "package: dist/$(basename "$deb") ($(du -h "$deb" | cut -f1))"
done
