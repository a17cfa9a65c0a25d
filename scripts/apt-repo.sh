#!/usr/bin/env bash
# Makes the signed apt repository of the Debian packages, and signs the downloads' checksums,
# with the release key: what lets a household's apt bring every update, and anyone check that
# a download is the one that was published.
# Usage: scripts/apt-repo.sh REPO NEXT [--sums FILE] DEB...
#   REPO   the repository to publish (scripts/release.sh: dist/apt): one suite per Debian
#          release, bookworm and trixie (the packages' revisions ~deb12 and ~deb13), each with
#          the architectures of its packages; dists/SUITE/InRelease and Release.gpg signed;
#          kvz-calcs.gpg, the public key in binary form for /etc/apt/keyrings/; and
#          sources/SUITE/kvz-calcs.sources, the deb822 source that names both (the README's
#          commands fetch them)
#   NEXT   for the checks only, never published: the same repository with each package
#          rebuilt as the next revision (1.8.0-2~deb13 after 1.8.0-1~deb13), which apt
#          upgrade must bring, signed with a throwaway rehearsal key of its own (never the
#          release key, which signs only what a release built: NEXT's kvz-calcs.gpg is the
#          rehearsal key's public part, which the check trusts in its root alone), and
#          wrong-key.gpg, another key's public part, with which apt update must refuse the
#          repository
#   --sums FILE   FILE.asc beside FILE: its detached signature, ASCII-armoured
# The key: KVZ_RELEASE_KEY names a file holding the release's OpenPGP secret key, and
# KVZ_RELEASE_KEY_PASS_FILE a file holding its passphrase, if it has one. They are imported
# into a keyring of this run's own, deleted at the end; no key, passphrase or keyring is
# written anywhere else or printed. Without KVZ_RELEASE_KEY a throwaway key is made for the
# run, and the signatures are for testing only (said loudly); its secret part is deleted with
# the run's keyring.
# Signing is GnuPG's (gpg): the tool apt has verified its repositories with for decades and the
# one a Windows user has in Gpg4win; the signatures are Ed25519 over SHA-512, which Debian 12's
# gpgv and Debian 13's sqv both accept.
# Reproducible: the repository's files are the same bytes from the same commit, packages and
# key: SOURCE_DATE_EPOCH (default: the commit's time) is the Release files' date and every
# signature's time, and an Ed25519 signature is a function of the key, the time and the text.
# Only a throwaway key's signatures differ from run to run, as the key does.
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
repo_root=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: scripts/apt-repo.sh REPO NEXT [--sums FILE] DEB..." >&2; exit 2; }
[ $# -ge 3 ] || usage
out=$1 next=$2
shift 2
sums=
if [ "$1" = --sums ]; then
    [ $# -ge 3 ] || usage
    sums=$2
    shift 2
fi
[ $# -gt 0 ] || usage
for tool in apt-ftparchive gpg dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (Debian: apt-utils, gpg, dpkg)" >&2; exit 2; }
done
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$repo_root" log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH LC_ALL=C TZ=UTC
homepage=$(bash "$repo_root/scripts/version.sh" homepage)
contact=$(bash "$repo_root/scripts/version.sh" contact)
umask 022

# A keyring of the run's own, gone with the run (its agent too).
keys=$(mktemp -d "${TMPDIR:-/tmp}/kvz-release-keys.XXXXXX")
chmod 700 "$keys"
# shellcheck disable=SC2317 # called by the trap
forget() {
    for home in "$keys"/*/; do
        if [ -d "$home" ]; then gpgconf --homedir "$home" --kill all 2>/dev/null || true; fi
    done
    rm -rf "$keys"
}
trap forget EXIT
export GNUPGHOME=$keys/release
mkdir -m 700 "$GNUPGHOME"
stamp() { date -u -d "@$1" +%Y%m%dT%H%M%S; }
passphrase=(--passphrase "")
if [ -n "${KVZ_RELEASE_KEY:-}" ]; then
    [ -z "${KVZ_RELEASE_KEY_PASS_FILE:-}" ] || passphrase=(--passphrase-file "$KVZ_RELEASE_KEY_PASS_FILE")
    gpg --batch --quiet --no-tty --import "$KVZ_RELEASE_KEY" 2>/dev/null \
        || { echo "scripts/apt-repo.sh: KVZ_RELEASE_KEY holds no key gpg can import" >&2; exit 1; }
else
    cat >&2 <<'WARNING'
************************************************************************************
  No KVZ_RELEASE_KEY: the repository and the checksums are signed with a THROWAWAY
  key made for this run. These signatures are FOR TESTING ONLY: publish nothing
  signed with it. Its secret part is deleted at the end of the run.
************************************************************************************
WARNING
    gpg --batch --quiet --no-tty --pinentry-mode loopback --passphrase "" \
        --faked-system-time "$(stamp "$SOURCE_DATE_EPOCH")!" \
        --quick-generate-key "KVZ_Calcs test release, throwaway <$contact>" ed25519 sign never \
        2>/dev/null
fi
fpr=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
created=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "sec" { print $6; exit }')
[ -n "$fpr" ] || { echo "scripts/apt-repo.sh: no secret key to sign with" >&2; exit 1; }
# A signature cannot be older than its key.
when=$SOURCE_DATE_EPOCH
[ "$created" -le "$when" ] || when=$created
sign() {
    # gpg warns of the pinned time at every call; anything else it says is shown.
    local said=$keys/said status=0
    gpg --batch --quiet --no-tty --pinentry-mode loopback "${passphrase[@]}" \
        --yes --faked-system-time "$(stamp "$when")!" --local-user "$fpr!" --digest-algo SHA512 \
        "$@" 2>"$said" || status=$?
    grep -v 'running with faked system time' "$said" >&2 || true
    return "$status"
}

release_of() { # DEB: the Debian release its revision names
    case $(dpkg-deb -f "$1" Version) in
    *~deb12) echo bookworm ;;
    *~deb13) echo trixie ;;
    *) echo "scripts/apt-repo.sh: $1 names no Debian release (~deb12, ~deb13)" >&2; return 1 ;;
    esac
}

# The repository of the packages given, in DIR.
make_repo() { # DIR DEB...
    local dir=$1 deb suite arch archs number
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    for deb; do
        suite=$(release_of "$deb")
        install -D -m 0644 "$deb" "$dir/pool/$suite/$(basename "$deb")"
    done
    for suite in $(cd "$dir/pool" && printf '%s\n' * | sort); do
        archs=$(for deb in "$dir/pool/$suite"/*.deb; do dpkg-deb -f "$deb" Architecture; done \
            | sort -u | tr '\n' ' ')
        archs=${archs% }
        for arch in $archs; do
            mkdir -p "$dir/dists/$suite/main/binary-$arch"
            (cd "$dir" && apt-ftparchive --arch "$arch" packages "pool/$suite") \
                >"$dir/dists/$suite/main/binary-$arch/Packages"
        done
        case $suite in bookworm) number=12 ;; *) number=13 ;; esac
        (cd "$dir/dists/$suite" && apt-ftparchive \
            -o APT::FTPArchive::Release::Origin=KVZ_Calcs \
            -o APT::FTPArchive::Release::Label=KVZ_Calcs \
            -o "APT::FTPArchive::Release::Suite=$suite" \
            -o "APT::FTPArchive::Release::Codename=$suite" \
            -o "APT::FTPArchive::Release::Architectures=$archs" \
            -o APT::FTPArchive::Release::Components=main \
            -o "APT::FTPArchive::Release::Description=KVZ_Calcs for Debian $number and Raspberry Pi OS on Debian $number" \
            -o "APT::FTPArchive::Release::Date=$(date -u -R -d "@$SOURCE_DATE_EPOCH")" \
            release .) >"$dir/Release.part"
        mv "$dir/Release.part" "$dir/dists/$suite/Release"
        sign --clearsign --output "$dir/dists/$suite/InRelease" "$dir/dists/$suite/Release"
        sign --armor --detach-sign --output "$dir/dists/$suite/Release.gpg" \
            "$dir/dists/$suite/Release"
        mkdir -p "$dir/sources/$suite"
        printf '%s\n' "Types: deb" "URIs: ${homepage%/}/apt/" "Suites: $suite" \
            "Components: main" "Signed-By: /etc/apt/keyrings/kvz-calcs.gpg" \
            >"$dir/sources/$suite/kvz-calcs.sources"
    done
    gpg --batch --export "$fpr" >"$dir/kvz-calcs.gpg"
    find "$dir" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

make_repo "$out" "$@"
echo "$out: signed by $fpr"

# The next revision of each package, for the checks: the same files, a version one higher.
work=$(mktemp -d "$keys/next.XXXXXX")
rebuilt=()
for deb; do
    rm -rf "$work/tree"
    dpkg-deb -R "$deb" "$work/tree"
    sed -i 's/^\(Version: .*\)-1\(~deb[0-9]*\)$/\1-2\2/' "$work/tree/DEBIAN/control"
    name=$(basename "$deb")
    name=${name/-1~deb/-2~deb}
    dpkg-deb --root-owner-group -b "$work/tree" "$work/$name" >/dev/null
    rebuilt+=("$work/$name")
done
# Signed with a rehearsal key made for it, so that nothing the release key signs names a
# revision that no release built.
release_signer=("$GNUPGHOME" "$fpr" "$when" "${passphrase[@]}")
GNUPGHOME=$keys/rehearsal
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --no-tty --pinentry-mode loopback --passphrase "" \
    --faked-system-time "$(stamp "$SOURCE_DATE_EPOCH")!" \
    --quick-generate-key "KVZ_Calcs upgrade rehearsal, throwaway <$contact>" ed25519 sign never \
    2>/dev/null
fpr=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
passphrase=(--passphrase "")
# Published a minute later, as a later build is: a host answers a repository unchanged since
# apt's last visit with "not modified", whatever it now holds.
when=$((SOURCE_DATE_EPOCH + 60))
SOURCE_DATE_EPOCH=$when make_repo "$next" "${rebuilt[@]}"
GNUPGHOME=${release_signer[0]} fpr=${release_signer[1]} when=${release_signer[2]}
passphrase=("${release_signer[@]:3}")
# Another key, whose public part apt must not take for this repository's.
GNUPGHOME=$keys/wrong
mkdir -m 700 "$GNUPGHOME"
gpg --homedir "$GNUPGHOME" --batch --quiet --no-tty --pinentry-mode loopback --passphrase "" \
    --quick-generate-key "not KVZ_Calcs <wrong@example.org>" ed25519 sign never 2>/dev/null
gpg --homedir "$GNUPGHOME" --batch --export >"$next/wrong-key.gpg"
GNUPGHOME=$keys/release
echo "$next: the next revision, for the checks only, signed by a rehearsal key"

if [ -n "$sums" ]; then
    sign --armor --detach-sign --output "$sums.asc" "$sums"
    touch -h -d "@$SOURCE_DATE_EPOCH" "$sums.asc"
    echo "$sums.asc"
fi
