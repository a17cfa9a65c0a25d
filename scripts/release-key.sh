#!/usr/bin/env bash
# Makes the keyring that every Debian package of a release ships for its apt source
# (/usr/share/keyrings/kvz-calcs.gpg), which the repository publishes too: the public part of
# the release key, and of the next release key where one is being brought in.
# Usage: scripts/release-key.sh DIR
#   DIR/kvz-calcs.gpg   the keyring (binary OpenPGP, as apt's Signed-By takes it)
#   DIR/secret.key      only without KVZ_RELEASE_KEY: a THROWAWAY key made for this run, FOR
#                       TESTING ONLY (said loudly), with which scripts/apt-repo.sh then signs
#                       (KVZ_RELEASE_KEY=DIR/secret.key KVZ_RELEASE_KEY_THROWAWAY=1); DIR
#                       must be a folder of the run's own, deleted at its end (scripts/test.sh
#                       and scripts/release.sh make it with mktemp outside the checkout)
# KVZ_RELEASE_KEY names the file with the release's secret key (its public part is taken;
# KVZ_RELEASE_KEY_PASS_FILE is not needed for that); KVZ_RELEASE_NEXT_KEY, where set, a file
# with the next release key's public part, shipped beside it (HACKING: "Making a release").
# Every key must be valid for at least KVZ_RELEASE_KEY_DAYS more days (default 180): a key
# that runs out before households have the next release's would stop their updates.
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
repo_root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: scripts/release-key.sh DIR" >&2; exit 2; }
out=$1
mkdir -p "$out"
contact=$(bash "$repo_root/scripts/version.sh" contact)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$repo_root" log -1 --format=%ct 2>/dev/null || date +%s)}
days=${KVZ_RELEASE_KEY_DAYS:-180}
home=$(mktemp -d "${TMPDIR:-/tmp}/kvz-release-key.XXXXXX")
chmod 700 "$home"
# shellcheck disable=SC2317 # called by the trap
forget() { gpgconf --homedir "$home" --kill all 2>/dev/null || true; rm -rf "$home"; }
trap forget EXIT
export GNUPGHOME=$home
if [ -n "${KVZ_RELEASE_KEY:-}" ]; then
    gpg --batch --quiet --no-tty --import "$KVZ_RELEASE_KEY" 2>/dev/null \
        || { echo "scripts/release-key.sh: KVZ_RELEASE_KEY holds no key gpg can import" >&2; exit 1; }
else
    cat >&2 <<'WARNING'
************************************************************************************
  No KVZ_RELEASE_KEY: the packages trust, and the repository is signed with, a
  THROWAWAY key made for this run. FOR TESTING ONLY: publish nothing made with it.
************************************************************************************
WARNING
    # Two years from the commit's time, as a release key's expiry is set (HACKING).
    gpg --batch --quiet --no-tty --pinentry-mode loopback --passphrase "" \
        --faked-system-time "$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%dT%H%M%S)!" \
        --quick-generate-key "KVZ_Calcs test release, throwaway <$contact>" ed25519 sign 2y \
        2>/dev/null
    gpg --batch --pinentry-mode loopback --passphrase "" --export-secret-keys >"$out/secret.key"
    chmod 600 "$out/secret.key"
fi
if [ -n "${KVZ_RELEASE_NEXT_KEY:-}" ]; then
    gpg --batch --quiet --no-tty --import "$KVZ_RELEASE_NEXT_KEY" 2>/dev/null \
        || { echo "scripts/release-key.sh: KVZ_RELEASE_NEXT_KEY holds no key gpg can import" >&2; exit 1; }
fi
# Each key's expiry: none, or too soon, stops the release.
now=$(date +%s)
while IFS=: read -r kind _ _ _ id _ expires _; do
    [ "$kind" = pub ] || continue
    if [ -z "$expires" ]; then
        echo "scripts/release-key.sh: the key $id never expires; give it an expiry (HACKING: \"Making a release\")" >&2
        exit 1
    fi
    if [ "$expires" -lt $((now + days * 86400)) ]; then
        echo "scripts/release-key.sh: the key $id expires on $(date -u -d "@$expires" +%F), in less than $days days; extend it (HACKING: \"Making a release\")" >&2
        exit 1
    fi
done < <(gpg --batch --quiet --with-colons --list-keys 2>/dev/null)
gpg --batch --export >"$out/kvz-calcs.gpg"
gpg --batch --quiet --with-colons --list-keys 2>/dev/null | awk -F: '$1 == "fpr" { print "ships the key " $10 }'
