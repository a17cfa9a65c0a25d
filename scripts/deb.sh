#!/usr/bin/env bash
# Builds the Debian package of KVZ_Calcs for one Debian release and CPU, in a clean root of
# that release (scripts/root.sh), against that release's own Qt:
#   dist/kvz-calcs_<version>-1~deb12_<arch>.deb   bookworm (Debian 12, Raspberry Pi OS 12)
#   dist/kvz-calcs_<version>-1~deb13_<arch>.deb   trixie (Debian 13, Raspberry Pi OS 13)
# The revisions sort so that a machine upgraded from Debian 12 to 13 takes the deb13 package.
# arm64 and armhf are cross-built against the release's multiarch Qt for the CPU (the bill
# needs no other library). Hardening flags, stripped programs, dependencies from
# dpkg-shlibdeps; the package must pass that release's lintian --pedantic.
# SOURCE_DATE_EPOCH (default: the time of the checked-out commit) dates every file in it, so
# the same commit gives the same bytes. KVZ_APT_KEYRING names the release's keyring
# (scripts/release-key.sh): the package then carries the repository's apt source with that
# key and the unattended-upgrades origin (cmake/debian.cmake); without it, none of them.
# Usage: scripts/deb.sh [RELEASE [ARCH]]   RELEASE bookworm or trixie, ARCH amd64, arm64 or
#        armhf (defaults: this machine's); as root.
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
cd "$(dirname "$0")/.."
usage() { echo "usage: scripts/deb.sh [bookworm|trixie [amd64|arm64|armhf]]" >&2; exit 2; }

# Inside the root (the checkout at /src): configure, build, pack, lintian.
if [ "${1:-}" = --in-root ]; then
    preset=$2 revision=$3 keyring=${4:-}
    # From an empty build folder: a program left from an earlier build of other sources can
    # differ in its build ID, and the package would not follow from the commit alone.
    rm -rf "build/$preset"
    cmake --preset "$preset" -DKVZ_DEBIAN_REVISION="$revision" \
        -DKVZ_APT_KEYRING="${keyring:+$PWD/$keyring}" >/dev/null
    cmake --build --preset "$preset" >/dev/null
    cpack --preset "$preset" >/dev/null
    status=0
    for deb in "build/$preset"/cpack/*.deb; do
        lintian --pedantic --fail-on error,warning "$deb" || status=1
        cp "$deb" dist/
        echo "package: dist/$(basename "$deb") ($(du -h "$deb" | cut -f1)), lintian $(
            dpkg-query -W -f='${Version}' lintian): $([ "$status" = 0 ] && echo clean || echo FAILED)"
    done
    exit "$status"
fi

release=${1:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
arch=${2:-$(dpkg --print-architecture)}
case $release in
bookworm) revision=1~deb12 ;;
trixie) revision=1~deb13 ;;
*) usage ;;
esac
# shellcheck source=scripts/cpus.sh
. scripts/cpus.sh
if [ "$arch" = amd64 ]; then
    preset=deb set=ci
elif cpu_triplet "$arch" >/dev/null; then
    preset=deb-$arch set=deb-$arch
else
    usage
fi
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export SOURCE_DATE_EPOCH CMAKE_BUILD_PARALLEL_LEVEL
mkdir -p dist
keyring=
if [ -n "${KVZ_APT_KEYRING:-}" ]; then
    # Where the root sees it (the checkout's dist/; its build/ is the root's own).
    keyring=dist/checks/package-keyring.gpg
    mkdir -p dist/checks
    [ "$(realpath "$KVZ_APT_KEYRING")" = "$(realpath -m "$keyring")" ] || cp "$KVZ_APT_KEYRING" "$keyring"
else
    echo "scripts/deb.sh: no KVZ_APT_KEYRING: the package carries no apt source"
fi
bash scripts/root.sh "$release" "$set" \
    env TZ=UTC bash -c 'umask 022 && exec bash scripts/deb.sh --in-root "$@"' _ "$preset" "$revision" "$keyring"
