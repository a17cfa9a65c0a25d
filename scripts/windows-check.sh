#!/usr/bin/env bash
# KVZ_Calcs.exe as a Windows user meets it, under Wine on a virtual X server with a small
# window manager: the window by its Greek caption, its client size, the start bill read off
# the screen, a new day consumption typed and Enter pressed, the new bill read off the
# screen, then "Κλείσε" clicked and the exit code checked. Any miss fails the script.
# Screenshots are left in the output folder.
# Usage: scripts/windows-check.sh KVZ_Calcs.exe kvz-bill.exe OUTPUT_FOLDER
set -euo pipefail
exe=$(realpath "$1")
bill=$(realpath "$2")
out=$(realpath "$3")
mkdir -p "$out"

# KVZ_WINEPREFIX: a prefix the program was installed in (the setup's check); kept afterwards.
if [ -n "${KVZ_WINEPREFIX:-}" ]; then
    prefix=$KVZ_WINEPREFIX
else
    prefix=$(mktemp -d /tmp/kvz-wine.XXXXXX)
    trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
fi
# Greek regional settings and a Greek Tahoma, as a Greek user's Windows has them.
# shellcheck source=scripts/wine-prefix.sh
. "$(dirname "$0")/wine-prefix.sh" "$prefix"

# Windows' own view of the program's taskbar button, from a helper run beside it.
helper=$(mktemp -d /tmp/kvz-helper.XXXXXX)/taskbar.exe
x86_64-w64-mingw32-gcc-posix -O2 -o "$helper" "$(dirname "$0")/windows-taskbar.c"

# What the bill must show, from the same arithmetic on the command line (under Wine too).
expected_start=$(wine "$bill" | tr -d '\r' | sed -n 19p | sed 's/.*: //')
expected_new=$(wine "$bill" --day 800 | tr -d '\r' | sed -n 19p | sed 's/.*: //')
echo "expected total with VAT: $expected_start at start, $expected_new with 800 kWh by day"

export KVZ_HELPER=$helper KVZ_EXE=$exe KVZ_OUT=$out KVZ_START=$expected_start KVZ_NEW=$expected_new
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
set -u
fail() { echo "FAIL: $*"; kill "$app" 2>/dev/null; exit 1; }
# Reads the totals off the screen (the five bold lines, 55,453 and below), enlarged for the
# OCR, in Greek and English.
read_window() { # file
    import -window "$wid" "$KVZ_OUT/$1"
    convert "$KVZ_OUT/$1" -crop 300x90+40+445 +repage -colorspace Gray -resize 300% \
        "$KVZ_OUT/.ocr.png"
    tesseract "$KVZ_OUT/.ocr.png" - -l ell+eng --psm 6 2>/dev/null
}
icewm >/dev/null 2>&1 &
sleep 1
wine "$KVZ_EXE" & app=$!
wid=
for _ in $(seq 120); do
    wid=$(xdotool search --name "^Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ\$" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.5
done
[ -n "$wid" ] || fail "no window with the Greek caption"
sleep 2
# The client area as Windows sees it (Wine places it on the X screen one to one).
client() { read -r X Y WIDTH HEIGHT < <(wine "$KVZ_HELPER" client | tr -d "\r"); }
client
echo "window $wid: client area ${WIDTH}×${HEIGHT} at $X,$Y"
[ "$WIDTH" = 495 ] && [ "$HEIGHT" = 546 ] || fail "client area ${WIDTH}×${HEIGHT}, not 495×546"

wine "$KVZ_HELPER" | tr -d "\r" | sed "s/^/    /"
[ "${PIPESTATUS[0]}" = 0 ] || fail "taskbar"
sleep 1
client

text=$(read_window windows-start.png)
echo "$text" | grep -q "$KVZ_START" || { echo "$text"; fail "start bill: no $KVZ_START on the screen"; }
echo "start bill read off the screen:"; echo "$text" | grep -v "^\s*$" | sed "s/^/    /"

# The day field (70,68 46×21): a click selects its text; type over it and press Enter. The
# new bill is read until it shows (a busy Wine can take a while to paint it); keys that did
# not reach the window (the click not yet taken) are typed again, at most three times.
for attempt in 1 2 3; do
    client
    xdotool mousemove --sync $((X + 93)) $((Y + 78)) click 1
    sleep 0.5
    xdotool type --delay 80 800
    xdotool key Return
    for _ in $(seq 10); do
        sleep 1
        text=$(read_window windows-800.png)
        echo "$text" | grep -q "$KVZ_NEW" && break 2
    done
    echo "attempt $attempt: the new bill is not on the screen yet"
done
echo "$text" | grep -q "$KVZ_NEW" || { echo "$text"; fail "new bill: no $KVZ_NEW on the screen"; }
echo "new bill read off the screen:"; echo "$text" | grep -v "^\s*$" | sed "s/^/    /"

# "Κλείσε" (398,508 50×21) ends the program with exit code 0.
client
xdotool mousemove --sync $((X + 423)) $((Y + 518)) click 1
for _ in $(seq 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.5; done
kill -0 "$app" 2>/dev/null && fail "the program is still running after Κλείσε"
wait "$app"; status=$?
[ "$status" = 0 ] || fail "exit code $status"
echo "Κλείσε: exit code 0"
rm -f "$KVZ_OUT/.ocr.png"
'
echo "Wine check passed; screenshots in $out"
