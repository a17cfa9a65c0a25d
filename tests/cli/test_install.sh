#!/usr/bin/env bash
# The desktop integration: what `cmake --install` puts in place, and the Windows resource
# script compiled by MinGW's windres when it is installed.
set -u
build="$1"
source_dir="$2"
passes=0
failures=0
ok() { passes=$((passes + 1)); }
fail() { failures=$((failures + 1)); echo "FAIL $*"; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if cmake --install "$build" --prefix "$prefix" >/dev/null; then ok; else fail "cmake --install"; fi
for f in bin/KVZ_Calcs bin/kvz-bill share/applications/org.example.KVZ_Calcs.desktop \
         share/metainfo/org.example.KVZ_Calcs.metainfo.xml \
         share/icons/hicolor/32x32/apps/org.example.KVZ_Calcs.xpm; do
    if [ -e "$prefix/$f" ]; then ok; else fail "not installed: $f"; fi
done

if command -v desktop-file-validate >/dev/null; then
    if desktop-file-validate "$source_dir/resources/org.example.KVZ_Calcs.desktop"; then ok; else fail "desktop file"; fi
fi
if command -v appstreamcli >/dev/null; then
    if appstreamcli validate --no-net --pedantic "$source_dir/resources/org.example.KVZ_Calcs.metainfo.xml" >/dev/null; then ok
    else appstreamcli validate --no-net "$source_dir/resources/org.example.KVZ_Calcs.metainfo.xml" && ok || fail "metainfo"; fi
fi

windres=$(command -v x86_64-w64-mingw32-windres || command -v i686-w64-mingw32-windres || true)
if [ -n "$windres" ]; then
    out="$prefix/resources.rc"
    if (cd "$source_dir/resources" && "$windres" --preprocessor=cpp -c 65001 kvz_calcs.rc -O rc -o "$out"); then
        ok
        grep -q 'BLOCK "040804E5"' "$out" && ok || fail "string block"
        grep -q 'VALUE "Translation", 0x408, 1253' "$out" && ok || fail "translation"
        grep -q 'FILEVERSION 1, 8, 0, 0' "$out" && ok || fail "file version"
        grep -q 'VALUE "ProductVersion", "1.8"' "$out" && ok || fail "product version"
        grep -q '"MAINICON" 14' "$out" && ok || fail "icon group"
        # The keys in their order.
        keys=$(grep -o 'VALUE [L]*"[^"]*"' "$out" | sed 's/VALUE L*//' | tr -d '"' | head -n 12 | tr '\n' '|')
        expected='CompanyName|FileDescription|FileVersion|InternalName|LegalCopyright|LegalTrademarks|OriginalFilename|ProductName|ProductVersion|Comments|\x039a\x03b1\x03c4\x03b1\x03c3\x03ba\x03b5\x03c5\x03b1\x03c3\x03c4\x03ae\x03c2|e-mail address|'
        [ "$keys" == "$expected" ] && ok || fail "keys: $keys"
        # Only the versions and the contact address (under example.org) are filled in.
        filled=$(grep -E '^ *VALUE [L]*"' "$out" | grep -v 'Translation' | grep -v ', ""$' \
                 | sed 's/^ *VALUE L*//' | cut -d, -f1 | tr -d '"' | tr '\n' '|')
        [ "$filled" == 'FileVersion|ProductVersion|e-mail address|' ] && ok || fail "filled keys: $filled"
        grep -q 'VALUE "e-mail address", "[^"@]*@example\.org"' "$out" && ok || fail "contact address"
    else
        fail "windres"
    fi
else
    echo "note: MinGW windres not installed, resource script not compiled"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
