#!/usr/bin/env bash
# Builds the per-user Windows setup (NSIS, resources/windows/kvz_calcs.nsi) from a folder
# holding KVZ_Calcs.exe, kvz-bill.exe, LICENSE.txt and licenses\, and signs it when
# KVZ_SIGN_CERT and KVZ_SIGN_KEY name a certificate (scripts/sign.sh). NSIS stores the
# payload's file times: pin them first for the same bytes from the same commit.
# Usage: scripts/setup.sh STAGE_FOLDER SETUP.exe
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: scripts/setup.sh STAGE_FOLDER SETUP.exe" >&2; exit 2; }
stage=$(realpath "$1")
mkdir -p "$(dirname "$2")"
setup=$(realpath "$2")
version=$(bash "$repo/scripts/version.sh")
makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DFILE_VERSION="$version.0" -DSTAGE="$stage" \
    -DOUTFILE="$setup" -DICON="$repo/resources/kvz_calcs.ico" \
    -DCONTACT="$(bash "$repo/scripts/version.sh" contact)" \
    -DHOMEPAGE="$(bash "$repo/scripts/version.sh" homepage)" \
    "$repo/resources/windows/kvz_calcs.nsi"
bash "$repo/scripts/sign.sh" "$setup"
