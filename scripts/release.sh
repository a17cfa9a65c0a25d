#!/usr/bin/env bash
# Builds everything a user downloads into dist/, then proves each artefact by installing it
# (scripts/release-check.sh):
#   KVZ_Calcs-<version>-win64-setup.exe   per-user Windows setup (NSIS), Greek and English
#   KVZ_Calcs-<version>-win64.zip         the portable Windows program
#   kvz-calcs_<version>-1_amd64.deb       the Debian package for PCs
#   kvz-calcs_<version>-1_arm64.deb       ... for 64-bit ARM (Raspberry Pi OS 64-bit)
#   kvz-calcs_<version>-1_armhf.deb       ... for 32-bit ARM (Raspberry Pi OS 32-bit)
#   SHA256SUMS                            over all of them
# The Windows executables and the setup are signed (Authenticode) when KVZ_SIGN_CERT and
# KVZ_SIGN_KEY name a certificate and its key (scripts/sign.sh); otherwise nothing is signed.
# The Qt for Windows comes from the cache that scripts/windows.sh builds (built there the
# first time, reused after). SOURCE_DATE_EPOCH (default: the time of the checked-out commit)
# stamps every artefact, so that the same commit gives the same bytes from any folder.
# Usage: scripts/release.sh [--no-check]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH TZ=UTC
umask 022
version=$(bash scripts/version.sh)
step() { printf '\n== %s (%s)\n' "$1" "$(date +%H:%M:%S)"; }
timed() { # name command...
    local t0=$SECONDS name=$1
    shift
    "$@"
    echo "-- $name: $((SECONDS - t0)) s"
}

step "Packages"
bash scripts/deps.sh release
bash scripts/deps.sh test # the cross compilers and the ARM libraries for the ARM packages

rm -rf dist
mkdir -p dist

step "Windows program and portable zip"
timed "windows program and zip" bash scripts/windows.sh --no-check

step "Windows setup"
stage=build/windows/package/KVZ_Calcs-$version-win64
setup=dist/KVZ_Calcs-$version-win64-setup.exe
build_setup() {
    # NSIS stores the payload's file times: windows.sh pinned them to SOURCE_DATE_EPOCH.
    makensis -V2 -INPUTCHARSET UTF8 \
        -DVERSION="$version" -DFILE_VERSION="$version.0" -DSTAGE="$PWD/$stage" \
        -DOUTFILE="$PWD/$setup" -DICON="$PWD/resources/kvz_calcs.ico" \
        -DCONTACT="kvz-calcs@example.org" -DHOMEPAGE="https://kvz-calcs.example.org/" \
        resources/windows/kvz_calcs.nsi
    bash scripts/sign.sh "$setup"
}
timed "setup" build_setup

step "Debian packages"
timed "deb amd64" bash scripts/deb.sh deb
timed "deb arm64" bash scripts/deb.sh deb-arm64
timed "deb armhf" bash scripts/deb.sh deb-armhf

step "SHA256SUMS"
(cd dist && find . -maxdepth 1 -type f \( -name '*.exe' -o -name '*.zip' -o -name '*.deb' \) \
    -printf '%f\n' | LC_ALL=C sort | xargs sha256sum > SHA256SUMS)
touch -d "@$SOURCE_DATE_EPOCH" dist/*
cat dist/SHA256SUMS
ls -l dist

[ "$mode" = --no-check ] && exit 0

step "Checks"
timed "check: SHA256SUMS" bash scripts/release-check.sh sums dist
timed "check: signing" bash scripts/release-check.sh signing "$stage/kvz-bill.exe"
timed "check: .deb" bash scripts/release-check.sh deb dist/kvz-calcs_"$version"-1_amd64.deb
for arch in arm64 armhf; do
    timed "check: .deb $arch" bash scripts/release-check.sh deb-foreign \
        dist/kvz-calcs_"$version"-1_$arch.deb
done
timed "check: setup" bash scripts/release-check.sh setup "$setup"
echo "release $version: every artefact built and checked"
