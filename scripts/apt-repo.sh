#!/usr/bin/env bash
# Makes the signed apt repository of the Debian packages, and signs the downloads' checksums,
# with the release key: what lets a household's apt bring every update, and anyone check that
# a download is the one that was published.
# Usage: scripts/apt-repo.sh REPO NEXT [--sums FILE] [--keyring FILE] [--after PUBLISHED] DEB...
#   REPO   the repository to publish (scripts/release.sh: dist/apt): one suite per Debian
#          release, bookworm and trixie (the packages' revisions ~deb12 and ~deb13), each with
#          the architectures of its packages; dists/SUITE/InRelease and Release.gpg signed;
#          kvz-calcs.gpg, the keyring the packages ship (binary, as Signed-By takes it); and
#          sources/SUITE/kvz-calcs.sources, the deb822 source the packages ship, for a
#          household that wants the repository without the package (the README)
#   NEXT   for the checks only, never published: a rehearsal of the releases after this one,
#          each package rebuilt with a higher revision and another keyring in it, signed by
#          throwaway rehearsal keys of its own (never the release key, which signs only what
#          a release built): n/ (revision 2, trusting the old key O, signed by O), n1/ (3,
#          trusting O and the new key W, signed by O), n2/ (4, trusting W and a key E that has
#          expired, signed by W), n2-mended/ (revision 4 again, other bytes, made from the
#          same commit), earlier/ (5, made as if from a commit an hour older), each of these
#          two after the one before it (--after); stranger/ (6, signed by a key that no
#          package ships) and expired/ (6, signed by E)
#   --sums FILE      FILE.asc beside FILE: its detached signature, ASCII-armoured
#   --keyring FILE   the keyring the packages ship (scripts/release-key.sh); default: the
#                    signing key's public part
#   --after PUBLISHED   the repository as it is published now (a copy of it, or its dists/
#                    with each suite's InRelease): each suite's Date goes past the published
#                    one's, so that apt takes the new lists (a host answers a file that is
#                    not newer "not modified", and apt keeps lists dated later than new ones)
# The key: KVZ_RELEASE_KEY names a file holding the release's OpenPGP secret key, and
# KVZ_RELEASE_KEY_PASS_FILE a file holding its passphrase, if it has one. They are imported
# into a keyring of this run's own, deleted at the end; no key, passphrase or keyring is
# written anywhere else or printed. KVZ_RELEASE_KEY_THROWAWAY=1 says that the key is
# scripts/release-key.sh's throwaway. Without KVZ_RELEASE_KEY a throwaway key is made for the
# run. Either way the signatures are for testing only (said loudly).
# Signing is GnuPG's (gpg): the tool apt has verified its repositories with for decades and the
# one a Windows user has in Gpg4win; the signatures are Ed25519 over SHA-512, which Debian 12's
# gpgv and Debian 13's sqv both accept.
# Reproducible: the repository's files are the same bytes from the same commit, packages, key
# and published repository: SOURCE_DATE_EPOCH (default: the commit's time), or the second
# after the published Date where that is later, is the Release files' date and every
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
sums='' shipped='' after=''
while [ $# -gt 0 ]; do
    case $1 in
    --sums) [ $# -ge 2 ] || usage; sums=$2; shift 2 ;;
    --keyring) [ $# -ge 2 ] || usage; shipped=$2; shift 2 ;;
    --after) [ $# -ge 2 ] || usage; after=$2; shift 2 ;;
    --*) usage ;;
    *) break ;;
    esac
done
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
    if [ "${KVZ_RELEASE_KEY_THROWAWAY:-}" = 1 ]; then
        echo "scripts/apt-repo.sh: signed with scripts/release-key.sh's THROWAWAY key: FOR TESTING ONLY" >&2
    fi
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
# The key that $GNUPGHOME's keyring signs with: its fingerprint, its creation and its expiry
# (none where it never expires), from one listing.
read_signer() {
    local listing
    listing=$(gpg --batch --quiet --with-colons --list-secret-keys 2>/dev/null)
    fpr=$(awk -F: '$1 == "fpr" { print $10; exit }' <<<"$listing")
    created=$(awk -F: '$1 == "sec" { print $6; exit }' <<<"$listing")
    expires=$(awk -F: '$1 == "sec" { print $7; exit }' <<<"$listing")
}
read_signer
[ -n "$fpr" ] || { echo "scripts/apt-repo.sh: no secret key to sign with" >&2; exit 1; }
# A signature cannot be older than its key (make_repo sets the time of each suite's).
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

# The seconds since the epoch of the Date of SUITE's InRelease in the published repository
# PUBLISHED, or nothing where it has none.
published_date() { # PUBLISHED SUITE
    local file=$1/dists/$2/InRelease date
    [ -f "$file" ] || return 0
    date=$(sed -n 's/^Date: //p' "$file" | sed -n 1p)
    [ -n "$date" ] || { echo "scripts/apt-repo.sh: $file has no Date" >&2; return 1; }
    date -u -d "$date" +%s
}

# The repository of the packages given, in DIR, after the published repository AFTER (or
# none): signed with the key that $fpr names, at SOURCE_DATE_EPOCH or past AFTER's dates.
make_repo() { # DIR AFTER KEYRING DEB...
    local dir=$1 after=$2 keyring=$3 deb suite arch archs number date published
    shift 3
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
        date=$SOURCE_DATE_EPOCH
        if [ -n "$after" ]; then
            published=$(published_date "$after" "$suite")
            if [ -n "$published" ] && [ "$date" -le "$published" ]; then
                echo "$dir: $suite dated $(stamp "$((published + 1))"), a second after the published repository's $(stamp "$published"), not at $(stamp "$date")"
                date=$((published + 1))
            fi
        fi
        when=$date
        [ "$created" -le "$when" ] || when=$created
        # A key that has expired by then (the rehearsal's) signed while it still could.
        [ -z "$expires" ] || [ "$when" -lt "$expires" ] || when=$((created + 60))
        (cd "$dir/dists/$suite" && apt-ftparchive \
            -o APT::FTPArchive::Release::Origin=KVZ_Calcs \
            -o APT::FTPArchive::Release::Label=KVZ_Calcs \
            -o "APT::FTPArchive::Release::Suite=$suite" \
            -o "APT::FTPArchive::Release::Codename=$suite" \
            -o "APT::FTPArchive::Release::Architectures=$archs" \
            -o APT::FTPArchive::Release::Components=main \
            -o "APT::FTPArchive::Release::Description=KVZ_Calcs for Debian $number and Raspberry Pi OS on Debian $number" \
            -o "APT::FTPArchive::Release::Date=$(date -u -R -d "@$date")" \
            release .) >"$dir/Release.part"
        mv "$dir/Release.part" "$dir/dists/$suite/Release"
        sign --clearsign --output "$dir/dists/$suite/InRelease" "$dir/dists/$suite/Release"
        sign --armor --detach-sign --output "$dir/dists/$suite/Release.gpg" \
            "$dir/dists/$suite/Release"
        # The source the packages ship (cmake/debian.cmake writes it from the same file).
        mkdir -p "$dir/sources/$suite"
        sed -e "s|@URIS@|${homepage%/}/apt/|" -e "s|@SUITE@|$suite|" \
            "$repo_root/resources/debian/kvz-calcs.sources.in" >"$dir/sources/$suite/kvz-calcs.sources"
        find "$dir/dists/$suite" "$dir/pool/$suite" "$dir/sources/$suite" -exec touch -h -d "@$date" {} +
    done
    if [ -n "$keyring" ]; then
        cp "$keyring" "$dir/kvz-calcs.gpg"
    else
        gpg --batch --export "$fpr" >"$dir/kvz-calcs.gpg"
    fi
    touch -h -d "@$SOURCE_DATE_EPOCH" "$dir/kvz-calcs.gpg" "$dir" "$dir/dists" "$dir/pool" "$dir/sources"
}

make_repo "$out" "$after" "$shipped" "$@"
echo "$out: signed by $fpr"

# --- the rehearsal of the releases after this one, for the checks ---------------------------
# Each package again with another revision and another keyring in it (its file list's sums
# made anew), and, for "mended", another byte in a file of its documents.
release_signer=("$GNUPGHOME" "$fpr" "$when" "$created" "$expires" "${passphrase[@]}")
sums_when=$when
work=$(mktemp -d "$keys/next.XXXXXX")
repack() { # REVISION KEYRING MENDED DEB...: the rebuilt packages' paths
    local revision=$1 keyring=$2 mended=$3 deb name tree
    shift 3
    for deb; do
        tree=$work/tree
        rm -rf "$tree"
        dpkg-deb -R "$deb" "$tree"
        if [ ! -f "$tree/usr/share/keyrings/kvz-calcs.gpg" ]; then
            echo "scripts/apt-repo.sh: $deb carries no apt source (built without KVZ_APT_KEYRING)" >&2
            return 1
        fi
        cp "$keyring" "$tree/usr/share/keyrings/kvz-calcs.gpg"
        [ "$mended" = no ] || echo "mended" >>"$tree/usr/share/doc/kvz-calcs/copyright"
        (cd "$tree" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z \
            | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
        sed -i "s/^\(Version: .*\)-1\(~deb[0-9]*\)\$/\1-$revision\2/" "$tree/DEBIAN/control"
        name=$(basename "$deb")
        name=${name/-1~deb/-$revision~deb}
        mkdir -p "$work/$revision-$mended"
        dpkg-deb --root-owner-group -b "$tree" "$work/$revision-$mended/$name" >/dev/null
        echo "$work/$revision-$mended/$name"
    done
}
# A throwaway rehearsal key in a keyring of its own: KEY's folder, its public part in KEY.gpg.
# Made before the rehearsal's repositories are dated. "expired": made two days before
# SOURCE_DATE_EPOCH, and its public part as a household has
# it says that it expired a day later; its folder's copy, with which it signs, was never
# told, as a signer that goes on with an old copy of the key: what it signs now is signed
# after the key expired.
rehearsal_key() { # KEY NAME
    local home=$keys/$1 made=$((SOURCE_DATE_EPOCH - 900))
    mkdir -m 700 "$home"
    [ "$1" != expired ] || made=$((SOURCE_DATE_EPOCH - 2 * 86400))
    gpg --homedir "$home" --batch --quiet --no-tty --pinentry-mode loopback --passphrase "" \
        --faked-system-time "$(stamp "$made")!" \
        --quick-generate-key "$2 <$contact>" ed25519 sign never 2>/dev/null
    if [ "$1" = expired ]; then
        local told=$keys/$1-told key
        cp -a "$home" "$told"
        key=$(gpg --homedir "$told" --batch --quiet --with-colons --list-secret-keys 2>/dev/null \
            | awk -F: '$1 == "fpr" { print $10; exit }')
        gpg --homedir "$told" --batch --quiet --no-tty --pinentry-mode loopback --passphrase "" \
            --faked-system-time "$(stamp "$((made + 60))")!" --quick-set-expire "$key" 1d 2>/dev/null
        gpg --homedir "$told" --batch --export >"$keys/$1.gpg"
        gpgconf --homedir "$told" --kill all 2>/dev/null || true
    else
        gpg --homedir "$home" --batch --export >"$keys/$1.gpg"
    fi
}
signing_with() { # KEY: sign with the rehearsal key KEY from now on
    GNUPGHOME=$keys/$1
    read_signer
    passphrase=(--passphrase "")
}
rehearsal_key old "KVZ_Calcs rehearsal, old key, throwaway"
rehearsal_key new "KVZ_Calcs rehearsal, new key, throwaway"
rehearsal_key stranger "not KVZ_Calcs, throwaway"
rehearsal_key expired "KVZ_Calcs rehearsal, expired key, throwaway"
cat "$keys/old.gpg" "$keys/new.gpg" >"$keys/old+new.gpg"
cat "$keys/new.gpg" "$keys/expired.gpg" >"$keys/new+expired.gpg"
rm -rf "$next"
mkdir -p "$next"
rehearse() { # NAME SIGNER KEYRING REVISION MENDED DATE AFTER: one repository of the rehearsal
    local built
    signing_with "$2"
    mapfile -t built < <(repack "$4" "$keys/$3.gpg" "$5" "${debs[@]}")
    [ "${#built[@]}" -eq "${#debs[@]}" ] || return 1
    SOURCE_DATE_EPOCH=$6 make_repo "$next/$1" "$7" "$keys/$3.gpg" "${built[@]}" >/dev/null
    echo "$next/$1: revision $4$([ "$5" = no ] || echo ", mended"), trusting $3, signed by the $2 key"
}
debs=("$@")
# Dated before the commit's time, each later than the one before, so that no signature is
# in the future when the check runs (apt refuses one made after its own clock says now).
base=$((SOURCE_DATE_EPOCH - 600))
rehearse n old old 2 no $((base + 60)) ""
rehearse n1 old old+new 3 no $((base + 120)) ""
rehearse n2 new new+expired 4 no $((base + 180)) ""
# Made from the same commit as n2 (its time, so not later), and from an hour before it:
# --after dates each a second past the one before.
rehearse n2-mended new new+expired 4 yes $((base + 180)) "$next/n2"
rehearse earlier new new+expired 5 no $((base + 180 - 3600)) "$next/n2-mended"
rehearse stranger stranger new+expired 6 no $((base + 300)) ""
rehearse expired expired new+expired 6 no $((base + 300)) ""
GNUPGHOME=${release_signer[0]} fpr=${release_signer[1]} when=$sums_when
created=${release_signer[3]} expires=${release_signer[4]} passphrase=("${release_signer[@]:5}")

if [ -n "$sums" ]; then
    sign --armor --detach-sign --output "$sums.asc" "$sums"
    touch -h -d "@$SOURCE_DATE_EPOCH" "$sums.asc"
    echo "$sums.asc"
fi
