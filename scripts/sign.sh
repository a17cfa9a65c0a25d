#!/usr/bin/env bash
# Signs Windows executables in place with Authenticode (osslsigncode) when KVZ_SIGN_CERT and
# KVZ_SIGN_KEY name a certificate (PEM or DER, with its chain) and its private key;
# KVZ_SIGN_PASS_FILE may name a file holding the key's password. Without a certificate it
# signs nothing and says so. The signing time is SOURCE_DATE_EPOCH, so a signed file is the
# same bytes on every run; no time-stamp server is asked (that needs the network).
# Usage: scripts/sign.sh FILE.exe...
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
if [ -z "${KVZ_SIGN_CERT:-}" ] || [ -z "${KVZ_SIGN_KEY:-}" ]; then
    echo "not signed (no KVZ_SIGN_CERT and KVZ_SIGN_KEY): $*"
    exit 0
fi
homepage=$(bash "$(dirname "$0")/version.sh" homepage)
pass=()
[ -n "${KVZ_SIGN_PASS_FILE:-}" ] && pass=(-readpass "$KVZ_SIGN_PASS_FILE")
for f in "$@"; do
    osslsigncode sign -certs "$KVZ_SIGN_CERT" -key "$KVZ_SIGN_KEY" "${pass[@]}" -h sha256 \
        -n "KVZ_Calculator" -i "$homepage" \
        -time "${SOURCE_DATE_EPOCH:-$(date +%s)}" -in "$f" -out "$f.signed" >/dev/null
    mv "$f.signed" "$f"
    echo "signed: $f"
done
