#!/usr/bin/env bash
# Runs a command in a clean root of a Debian release, with this checkout at /src.
# Usage: scripts/root.sh RELEASE SET [COMMAND...]      (as root; default COMMAND: bash)
#        scripts/root.sh RELEASE SET --tarball          the root's tarball (made if need be)
#   RELEASE  bookworm (Debian 12, Qt 6.4) or trixie (Debian 13, Qt 6.8)
#   SET      what the root holds beside apt (scripts/deps.sh --list SET):
#            ci          what the native build and every native test need
#            deb-arm64, deb-armhf   a cross compiler with the release's Qt for the CPU
#                        (multiarch), to build its Debian package
#            check       the tools that check an installed package (X server, AT-SPI,
#                        lintian): where the amd64 package is installed as a household does
#            check-arm64, check-armhf   python3 and the locales; the CPU added to dpkg and
#                        this machine's qemu-user-static put in /usr/local/bin: where an ARM
#                        package is installed
#            page-webkit the release's WebKitGTK, its driver and an X server: where the page's
#                        tests run in that engine, on the page built beside the root (dist/web)
# The root is made once with mmdebstrap and kept as a tarball under ~/.cache/kvz_calcs (or
# $KVZ_CACHE), named after the release, the set and a digest of its package list, so a
# changed list makes a new one; KVZ_ROOT_REFRESH=1 makes it again (for the release's newest
# packages). Each run unpacks it afresh into a folder of its own and deletes that at the end,
# so nothing one run leaves behind reaches the next.
# Inside: the checkout at /src (read-write, the command starts there), with build/ replaced
# by build/root-RELEASE/ of the checkout, so that the root's builds never mix with this
# machine's; /tmp, /run and the X server's socket folder are the root's own; the command
# runs in a PID namespace of its own, so whatever it leaves running ends with it. These
# variables pass in: CI, SOURCE_DATE_EPOCH, CMAKE_BUILD_PARALLEL_LEVEL, CTEST_PARALLEL_LEVEL,
# DEB_HOST_ARCH, DEB_HOST_MULTIARCH and every KVZ_*.
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: scripts/root.sh bookworm|trixie SET [COMMAND...]" >&2; exit 2; }
[ $# -ge 2 ] || usage
release=$1 set=$2
shift 2
case $release in bookworm | trixie) ;; *) usage ;; esac
# chroot and mount need root.
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env bash "$0" "$release" "$set" "$@"
[ $# -gt 0 ] || set -- bash

# What the set needs, and for which CPUs: a set named after an ARM processor (…-arm64) has it.
# shellcheck source=scripts/cpus.sh
. "$repo/scripts/cpus.sh"
mapfile -t packages < <(bash "$repo/scripts/deps.sh" --list "$set")
archs=$(dpkg --print-architecture)
cpu=
if cpu_triplet "${set##*-}" >/dev/null; then
    cpu=${set##*-}
    archs+=,$cpu
fi

cache=${KVZ_CACHE:-$HOME/.cache/kvz_calcs}
mkdir -p "$cache"
digest=$(printf '%s\n' "$release" "$archs" "${packages[@]}" | sha256sum | cut -c1-12)
tarball=$cache/root-$release-$set-$digest.tar

# shellcheck disable=SC2016 # apt's format and mmdebstrap's hooks expand their own variables
make_root() {
    command -v mmdebstrap >/dev/null || bash "$repo/scripts/deps.sh" roots
    echo "making the $release root ($set) with mmdebstrap: $tarball"
    local include
    include=$(printf '%s,' "${packages[@]}")
    # The mirrors are the ones this machine's apt uses, so the roots come from where its own
    # packages come from.
    local mirror security sources=()
    mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' | sed -n 1p)
    security=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian-Security' | sed -n 1p)
    [ -z "$mirror" ] || sources+=("deb $mirror $release main" "deb $mirror $release-updates main")
    [ -z "$security" ] || sources+=("deb $security $release-security main")
    local t0=$SECONDS
    # The Greek locale, for the tests of the decimal comma, is made once, in the tarball.
    mmdebstrap --quiet --variant=apt --format=tar --architectures="$archs" \
        ${include:+--include="${include%,}"} \
        --customize-hook='rm -f "$1"/etc/resolv.conf' \
        --customize-hook='[ ! -d "$1"/usr/share/i18n/charmaps ] || chroot "$1" localedef -i el_GR -f UTF-8 el_GR.UTF-8' \
        "$release" "$tarball.part" "${sources[@]}"
    mv "$tarball.part" "$tarball"
    echo "made the $release root ($set) in $((SECONDS - t0)) s"
    # Older tarballs of the same release and set are outdated by this one.
    find "$cache" -maxdepth 1 -name "root-$release-$set-*.tar" ! -name "$(basename "$tarball")" -delete
}

exec 9>"$cache/root-$release-$set.lock"
flock 9
if [ "${KVZ_ROOT_REFRESH:-0}" = 1 ] || [ ! -s "$tarball" ]; then
    make_root
fi
flock -u 9
# The tarball itself, for a tool that makes its own root of it (piuparts).
if [ "$*" = --tarball ]; then
    echo "$tarball"
    exit 0
fi

root=$(mktemp -d "${TMPDIR:-/var/tmp}/kvz-root-$release.XXXXXX")
# shellcheck disable=SC2317 # called by the trap
cleanup() { rm -rf --one-file-system "$root"; }
trap cleanup EXIT
tar -xf "$tarball" -C "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
case $set in
check-*) [ -z "$cpu" ] || cp "/usr/bin/$(cpu_qemu "$cpu")" "$root/usr/local/bin/" ;;
esac
mkdir -p "$repo/build/root-$release" "$root/src"

passed=()
for name in CI SOURCE_DATE_EPOCH CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL DEB_HOST_ARCH \
    DEB_HOST_MULTIARCH $(compgen -e | grep '^KVZ_' || true); do
    [ -n "${!name+x}" ] && passed+=("$name=${!name}")
done

# A mount namespace of its own, so that nothing mounted here is seen outside or outlives it,
# and a PID namespace, so that the command's leftovers (an X server, a bus) end with it.
# shellcheck disable=SC2016 # the inner script expands its own variables
unshare --mount --propagation private --pid --fork bash -c '
    set -e
    root=$1 repo=$2 release=$3
    shift 3
    # The root a mount point of its own, as a system'"'"'s / is: so that a root made inside this
    # one (the test command run on a release in its root) can make its mounts private too.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs tmpfs "$root/run"
    mount -t tmpfs -o size=2g tmpfs "$root/dev/shm"
    mount --bind "$repo" "$root/src"
    mount --bind "$repo/build/root-$release" "$root/src/build"
    exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
' _ "$root" "$repo" "$release" env "${passed[@]}" bash -c 'cd /src && exec "$@"' _ "$@"
