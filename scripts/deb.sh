#!/usr/bin/env bash
# Builds the Debian package of KVZ_Calcs: dist/kvz-calcs_<version>-1_<arch>.deb, with
# hardening flags, stripped programs and dependencies from dpkg-shlibdeps. The presets
# deb-arm64 and deb-armhf make the package for that CPU, cross-built against Debian's
# multiarch libraries of it (scripts/deps.sh test installs them).
# SOURCE_DATE_EPOCH (default: the time of the checked-out commit) dates every file in it, so
# the same commit gives the same bytes.
# Usage: scripts/deb.sh [deb|deb-arm64|deb-armhf]   (default deb, this machine)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-deb}
case $preset in
deb | deb-arm64 | deb-armhf) ;;
*) echo "usage: scripts/deb.sh [deb|deb-arm64|deb-armhf]" >&2; exit 2 ;;
esac
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export SOURCE_DATE_EPOCH TZ=UTC CMAKE_BUILD_PARALLEL_LEVEL
umask 022

# Configure, build and CPack into build/<preset>/cpack.
rm -rf "build/$preset/cpack"
cmake --workflow --preset "$preset" >/dev/null
mkdir -p dist
for deb in "build/$preset"/cpack/*.deb; do
    cp "$deb" dist/
    echo "package: dist/$(basename "$deb") ($(du -h "$deb" | cut -f1))"
done
