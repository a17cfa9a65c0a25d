#!/usr/bin/env bash
# The desktop integration: what `cmake --install` puts in place, and the Windows resource
# script compiled by MinGW's windres when it is installed.
# Usage: test_install.sh BUILD_DIR SOURCE_DIR VERSION (X.Y.Z)
set -u
build="$1"
version="$3"
IFS=. read -r major minor patch <<<"$version"
passes=0
failures=0
ok() { passes=$((passes + 1)); }
fail() { failures=$((failures + 1)); echo "FAIL $*"; }
check() { # what command...: counts the command's outcome
    local what=$1
    shift
    if "$@"; then ok; else fail "$what"; fi
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if cmake --install "$build" --prefix "$prefix" >/dev/null; then ok; else fail "cmake --install"; fi
for f in bin/KVZ_Calcs bin/kvz-bill share/applications/org.example.KVZ_Calcs.desktop \
         share/metainfo/org.example.KVZ_Calcs.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.example.KVZ_Calcs.svg \
         share/man/man1/KVZ_Calcs.1.gz share/man/man1/kvz-bill.1.gz; do
    if [ -e "$prefix/$f" ]; then ok; else fail "not installed: $f"; fi
done
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/org.example.KVZ_Calcs.png
    if [ "$(file -b "$png" 2>/dev/null | cut -d, -f2 | tr -d ' ')" = "${size}x${size}" ]; then ok
    else fail "icon $size: $(file -b "$png" 2>&1)"; fi
done
# The man pages name the version of the build.
if zcat "$prefix/share/man/man1/kvz-bill.1.gz" | grep "^\.TH KVZ-BILL 1 .* \"KVZ_Calcs $version\"" >/dev/null; then ok
else fail "kvz-bill.1 does not name $version"; fi
# The metainfo's newest release is the project's version.
metainfo=$prefix/share/metainfo/org.example.KVZ_Calcs.metainfo.xml
newest=$(grep '<release ' "$metainfo" | sed -n 1p)
if [[ $newest == *"version=\"$version\""* ]]; then ok
else fail "metainfo release: $newest"; fi

not_run=()
if command -v desktop-file-validate >/dev/null; then
    if desktop-file-validate "$prefix/share/applications/org.example.KVZ_Calcs.desktop"; then ok; else fail "desktop file"; fi
else
    not_run+=("the desktop file's check: desktop-file-validate is missing (Debian: desktop-file-utils)")
fi
if command -v appstreamcli >/dev/null; then
    if appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null; then ok
    else check "metainfo" appstreamcli validate --no-net "$metainfo"; fi
else
    not_run+=("the metainfo's check: appstreamcli is missing (Debian: appstream)")
fi

windres=$(command -v x86_64-w64-mingw32-windres || command -v i686-w64-mingw32-windres || true)
if [ -n "$windres" ]; then
    out="$prefix/resources.rc"
    if "$windres" --preprocessor=cpp -c 65001 "$build/generated/kvz_calcs.rc" -O rc -o "$out"; then
        ok
        check "string block" grep -q 'BLOCK "040804E5"' "$out"
        check "translation" grep -q 'VALUE "Translation", 0x408, 1253' "$out"
        check "file version" grep -q "FILEVERSION $major, $minor, $patch, 0" "$out"
        check "file version string" grep -q "VALUE \"FileVersion\", \"$version.0\"" "$out"
        check "product version" grep -q "VALUE \"ProductVersion\", \"$major.$minor\"" "$out"
        check "icon group" grep -q '"MAINICON" 14' "$out"
        # The keys in their order.
        keys=$(grep -o 'VALUE [L]*"[^"]*"' "$out" | sed 's/VALUE L*//' | tr -d '"' | sed -n 1,12p | tr '\n' '|')
        expected='CompanyName|FileDescription|FileVersion|InternalName|LegalCopyright|LegalTrademarks|OriginalFilename|ProductName|ProductVersion|Comments|\x039a\x03b1\x03c4\x03b1\x03c3\x03ba\x03b5\x03c5\x03b1\x03c3\x03c4\x03ae\x03c2|e-mail address|'
        check "keys: $keys" [ "$keys" == "$expected" ]
        # Only the versions and the contact address (under example.org) are filled in.
        filled=$(grep -E '^ *VALUE [L]*"' "$out" | grep -v 'Translation' | grep -v ', ""$' \
                 | sed 's/^ *VALUE L*//' | cut -d, -f1 | tr -d '"' | tr '\n' '|')
        check "filled keys: $filled" [ "$filled" == 'FileVersion|ProductVersion|e-mail address|' ]
        check "contact address" grep -q 'VALUE "e-mail address", "[^"@]*@example\.org"' "$out"
    else
        fail "windres"
    fi
else
    not_run+=("the resource script: windres is missing (Debian: binutils-mingw-w64)")
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ] || exit 1
# shellcheck source=tests/skip.sh
. "$2/tests/skip.sh"
if [ "${#not_run[@]}" -gt 0 ]; then kvz_skip "$(IFS=';'; echo "${not_run[*]}")"; fi
