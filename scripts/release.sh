#!/usr/bin/env bash
# Builds everything a user downloads into dist/, then proves each artefact by installing it
# (scripts/release-check.sh):
#   KVZ_Calcs-<version>-win64-setup.exe   per-user Windows setup (NSIS), Greek and English
#   KVZ_Calcs-<version>-win64.zip         the portable Windows program
#   kvz-calcs_<version>-1~deb12_<arch>.deb   the Debian packages for Debian 12 and Raspberry
#   kvz-calcs_<version>-1~deb13_<arch>.deb   Pi OS 12, and for Debian 13 and Raspberry Pi OS
#                                         13, each for amd64 (PCs), arm64 and armhf (64- and
#                                         32-bit ARM), each built in a clean root of its
#                                         release (scripts/deb.sh)
#   KVZ_Calcs-<version>-web.zip           the browser edition: one page that works offline,
#                                         opened from its folder or served (scripts/web.sh)
#   SHA256SUMS                            over all of them
#   SHA256SUMS.asc                        its signature with the release key (OpenPGP)
#   apt/                                  the signed apt repository of the six packages, for
#                                         Debian and Raspberry Pi OS (scripts/apt-repo.sh)
# The Windows executables and the setup are signed (Authenticode) when KVZ_SIGN_CERT and
# KVZ_SIGN_KEY name a certificate and its key (scripts/sign.sh); otherwise nothing is signed.
# The apt repository and SHA256SUMS are signed with the release key that KVZ_RELEASE_KEY
# names (KVZ_RELEASE_KEY_PASS_FILE: its passphrase); without it, with a throwaway key, for
# testing only.
# The Qt for Windows comes from the cache that scripts/windows.sh builds (built there the
# first time, reused after). SOURCE_DATE_EPOCH (default: the time of the checked-out commit)
# stamps every artefact, so that the same commit gives the same bytes from any folder.
# Usage: scripts/release.sh [--no-check]
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
cd "$(dirname "$0")/.."
# Every check of a release runs: one whose tools are missing fails it.
export KVZ_STRICT_DEPENDENCIES=ON
mode=${1:-all}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH TZ=UTC
umask 022
version=$(bash scripts/version.sh)
# shellcheck source=scripts/cpus.sh
. scripts/cpus.sh
step() { printf '\n== %s (%s)\n' "$1" "$(date +%H:%M:%S)"; }
timed() { # name command...
    local t0=$SECONDS name=$1
    shift
    "$@"
    echo "-- $name: $((SECONDS - t0)) s"
}

step "Packages"
bash scripts/deps.sh release

rm -rf dist
mkdir -p dist

step "The release key"
# The keyring every package ships for its apt source (scripts/release-key.sh): the release
# key's public part, and the next key's where KVZ_RELEASE_NEXT_KEY brings one in; without
# KVZ_RELEASE_KEY, a throwaway key of this run's, outside the checkout and deleted with it.
release_keys=$(mktemp -d "${TMPDIR:-/tmp}/kvz-release-keys.XXXXXX")
trap 'rm -rf "$release_keys"' EXIT
bash scripts/release-key.sh "$release_keys"
export KVZ_APT_KEYRING=$release_keys/kvz-calcs.gpg
if [ -n "${KVZ_RELEASE_KEY:-}" ]; then
    # A household compares the key with the fingerprint that the README prints.
    while read -r fingerprint; do
        grep -F "$fingerprint" README.md >/dev/null || {
            echo "scripts/release.sh: the README's \"Release key\" line does not hold $fingerprint, a key the packages ship" >&2
            exit 1
        }
    done < <(gpg --show-keys --with-colons "$KVZ_APT_KEYRING" 2>/dev/null | awk -F: '$1 == "pub" { primary = 1 } $1 == "fpr" && primary { print $10; primary = 0 }')
fi
signer=()
[ -n "${KVZ_RELEASE_KEY:-}" ] \
    || signer=(env KVZ_RELEASE_KEY="$release_keys/secret.key" KVZ_RELEASE_KEY_THROWAWAY=1)
# The repository as it is published now, whose dates the new one must pass (README: "Making a
# release"): needed for a release with the release key.
after=()
if [ -n "${KVZ_PUBLISHED_APT:-}" ] && [ "$KVZ_PUBLISHED_APT" != none ]; then
    after=(--after "$KVZ_PUBLISHED_APT")
elif [ -n "${KVZ_RELEASE_KEY:-}" ] && [ -z "${KVZ_PUBLISHED_APT:-}" ]; then
    echo "scripts/release.sh: KVZ_PUBLISHED_APT must name a copy of the published repository" \
        "(or be \"none\" for the first): a repository dated no later than the published one" \
        "would not reach the households that have it (README: \"Making a release\")" >&2
    exit 1
fi

step "Windows program and portable zip"
timed "windows program and zip" bash scripts/windows.sh --no-check

step "Windows setup"
stage=build/windows/package/KVZ_Calcs-$version-win64
setup=dist/KVZ_Calcs-$version-win64-setup.exe
timed "setup" bash scripts/setup.sh "$stage" "$setup"

step "Debian packages"
for release in bookworm trixie; do
    for arch in amd64 $(arm_archs); do
        timed "deb $release $arch" bash scripts/deb.sh "$release" "$arch"
    done
done

step "Browser edition"
timed "web page and zip" bash scripts/web.sh
rm -rf dist/web # the zip holds it

step "SHA256SUMS"
(cd dist && find . -maxdepth 1 -type f \( -name '*.exe' -o -name '*.zip' -o -name '*.deb' \) \
    -printf '%f\n' | LC_ALL=C sort | xargs sha256sum > SHA256SUMS)
touch -d "@$SOURCE_DATE_EPOCH" dist/*
cat dist/SHA256SUMS

step "The apt repository and the signed checksums"
timed "apt repository" "${signer[@]}" bash scripts/apt-repo.sh dist/apt dist/checks/apt-next \
    --sums dist/SHA256SUMS --keyring "$KVZ_APT_KEYRING" "${after[@]}" dist/*.deb
ls -l dist

[ "$mode" = --no-check ] && exit 0

step "Checks"
timed "check: SHA256SUMS" bash scripts/release-check.sh sums dist
timed "check: the release key" bash scripts/release-check.sh release-key dist/*.deb
for release in bookworm trixie; do
    for arch in amd64 $(arm_archs); do
        timed "check: apt on $release $arch" bash scripts/release-check.sh apt dist/apt \
            dist/checks/apt-next "$release" "$arch"
    done
done
for deb in dist/*_amd64.deb; do
    release=bookworm
    case $deb in *~deb13_*) release=trixie ;; esac
    timed "check: piuparts $(basename "$deb")" bash scripts/release-check.sh piuparts "$deb" \
        dist/apt "$(find "dist/checks/apt-next/n/pool/$release" -name "*_amd64.deb")"
done
timed "check: signing" bash scripts/release-check.sh signing "$stage/kvz-bill.exe"
for deb in dist/*.deb; do
    timed "check: $(basename "$deb")" bash scripts/release-check.sh deb "$deb"
done
timed "check: setup" bash scripts/release-check.sh setup "$setup"
timed "check: web zip" bash scripts/release-check.sh web "dist/KVZ_Calcs-$version-web.zip"
echo "release $version: every artefact built and checked"
