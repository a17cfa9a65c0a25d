#!/usr/bin/env bash
# KVZ_Calcs.exe as a Windows user meets it, under Wine on a virtual X server with a small
# window manager: kvz-bill.exe's Greek in a console at code page 737; the window by its Greek
# caption, its client size, its fixed frame (no sizing border), its taskbar button, the start
# bill read off the screen, a new day consumption typed and Enter pressed, the new bill read
# off the screen; the decimal symbol changed while it runs (the next bill takes it); Look's
# scheme 4 in the desktop's inactive caption colour; the position window 640 × 540 outside
# with a fixed frame, its statement copied with one CR LF per line break; then "Κλείσε"
# clicked and the exit code checked (tests/windows/session.sh). Any miss fails the script.
# Screenshots are left in the output folder.
# Usage: tests/windows/check.sh KVZ_Calcs.exe kvz-bill.exe OUTPUT_FOLDER
# KVZ_WINEPREFIX: a prefix the program was installed in (the setup's check); kept afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
bill=$(realpath "$2")
out=$(realpath "$3")
mkdir -p "$out"

if [ -n "${KVZ_WINEPREFIX:-}" ]; then
    prefix=$KVZ_WINEPREFIX
else
    prefix=$(mktemp -d /tmp/kvz-wine.XXXXXX)
    trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
fi
# Greek regional settings and a Greek Tahoma, as a Greek user's Windows has them.
# shellcheck source=scripts/wine-prefix.sh
. "$here/../../scripts/wine-prefix.sh" "$prefix"

# An inactive caption colour of the user's own, which Look's scheme 4 must show as the
# window's colour (and no other system colour, such as the button face, in its place).
export KVZ_INACTIVE_CAPTION="191 205 219"
wine reg add 'HKCU\Control Panel\Colors' /v InactiveTitle /t REG_SZ /d "$KVZ_INACTIVE_CAPTION" \
    /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Colors' /v ButtonFace /t REG_SZ /d "230 200 170" /f \
    >/dev/null 2>&1
wineserver -w

# Windows' own view of the program's taskbar button, from a helper run beside it.
helper=$(mktemp -d /tmp/kvz-helper.XXXXXX)/taskbar.exe
x86_64-w64-mingw32-gcc-posix -O2 -o "$helper" "$here/taskbar.c"

# What the bill must show, from the same arithmetic on the command line (under Wine too, in
# the same regional settings): the amount of the total with VAT.
total() { # kvz-bill options...
    wine "$bill" --json "$@" | python3 -c '
import json, sys
print(json.loads(sys.stdin.buffer.read())["LabelSumAll"].rsplit(": ", 1)[1])'
}
expected_start=$(total)
expected_new=$(total --day 800)
# After the user makes "." the decimal symbol while the program runs: the next bill's.
expected_point=$(total --day 801 | tr , .)
echo "expected total with VAT: $expected_start at start, $expected_new with 800 kWh by day," \
    "$expected_point with 801 after the decimal symbol became a point"

export KVZ_HELPER=$helper KVZ_EXE=$exe KVZ_BILL=$bill KVZ_OUT=$out KVZ_START=$expected_start
export KVZ_NEW=$expected_new KVZ_POINT=$expected_point KVZ_FORM=$here/../../ui/FormKVZ_Calcs.ui
# A Wine server outlives its last program by a few seconds, and a program started meanwhile
# joins it, with the display it was started with: the kvz-bill runs above had none, so the
# window would go nowhere. The session starts its own server, on its own display; so does
# every run that comes after it in the same prefix.
wineserver -k 2>/dev/null || true
wineserver -w
bash "$here/../xvfb.sh" -s "-screen 0 1024x768x24 -dpi 96" bash "$here/session.sh"
echo "Wine check passed; screenshots in $out"
