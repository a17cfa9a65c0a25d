#!/usr/bin/env bash
# The user's session of tests/windows/check.sh, on its X server: icewm, the program under
# Wine, and the window read and driven where the form puts its controls.
# Environment: KVZ_EXE, KVZ_BILL (kvz-bill.exe), KVZ_HELPER (taskbar.exe), KVZ_FORM (the
# form's .ui), KVZ_OUT (the screenshots' folder), KVZ_START, KVZ_NEW and KVZ_POINT (the totals
# with VAT to find on the screen), KVZ_INACTIVE_CAPTION (the colour scheme 4 must show).
set -u
here=$(cd "$(dirname "$0")" && pwd)
app=
fail() {
    echo "FAIL: $*"
    [ -z "$app" ] || kill "$app" 2>/dev/null
    exit 1
}

# The controls' places in the client area, from the form itself.
declare -A left top width height
while read -r name x y w h; do
    left[$name]=$x top[$name]=$y width[$name]=$w height[$name]=$h
done < <(python3 "$here/form_geometry.py" "$KVZ_FORM" FormKVZ_Calcs EditDayKWH ButtonClose \
    ButtonThesi ButtonLook LabelSumAllNoFPA LabelAverageAll) || fail "the form's geometry"
caption="Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ"

# Reads the totals off the screen (the lines from the total without VAT to the last
# average), enlarged for the OCR, in Greek and English.
read_window() { # file
    local x=$((left[LabelSumAllNoFPA] - 15)) y=$((top[LabelSumAllNoFPA] - 8))
    local h=$((top[LabelAverageAll] + height[LabelAverageAll] - top[LabelSumAllNoFPA] + 16))
    import -window "$wid" "$KVZ_OUT/$1"
    convert "$KVZ_OUT/$1" -crop "300x$h+$x+$y" +repage -colorspace Gray -resize 300% \
        "$KVZ_OUT/.ocr.png"
    tesseract "$KVZ_OUT/.ocr.png" - -l ell+eng --psm 6 2>/dev/null
}
# A click in the middle of a control of the window.
click() { # control
    client
    xdotool mousemove --sync $((X + left[$1] + width[$1] / 2)) $((Y + top[$1] + height[$1] / 2)) \
        click 1
}
# The client area as Windows sees it (Wine places it on the X screen one to one).
client() { read -r X Y WIDTH HEIGHT < <(wine "$KVZ_HELPER" client | tr -d "\r"); }

# The id of the window with this caption, waited for up to SECONDS; empty if none.
find_window() { # caption seconds
    bash "$here/../ui/find_window.sh" "$2" --name "^$1\$" | sed -n 1p
}

icewm >/dev/null 2>&1 &
bash "$here/../ui/wm_ready.sh" icewm $! || fail "icewm"
wine "$KVZ_EXE" &
app=$!
wid=$(find_window "$caption" 60)
[ -n "$wid" ] || fail "no window with the Greek caption"
sleep 2
client
echo "window $wid: client area ${WIDTH}×${HEIGHT} at $X,$Y"
if [ "$WIDTH" != "${width[FormKVZ_Calcs]}" ] || [ "$HEIGHT" != "${height[FormKVZ_Calcs]}" ]; then
    fail "client area ${WIDTH}×${HEIGHT}, not the form's ${width[FormKVZ_Calcs]}×${height[FormKVZ_Calcs]}"
fi

wine "$KVZ_HELPER" | tr -d "\r" | sed "s/^/    /"
[ "${PIPESTATUS[0]}" = 0 ] || fail "taskbar"
# A fixed size: no sizing frame, no maximise box.
frame=$(wine "$KVZ_HELPER" frame | tr -d "\r") || fail "main window's frame: $frame"
echo "main window: outer size and styles $frame"
sleep 1
client

text=$(read_window windows-start.png)
grep -q "$KVZ_START" <<<"$text" || { echo "$text"; fail "start bill: no $KVZ_START on the screen"; }
echo "start bill read off the screen:"
grep -v "^\s*$" <<<"$text" | sed "s/^/    /"

# A click on the day field selects its text; type over it and press Enter. The new bill is
# read until it shows (a busy Wine can take a while to paint it); keys that did not reach the
# window (the click not yet taken) are typed again, at most three times.
new_bill() { # day-kWh expected-total screenshot: leaves the text read in $text
    for attempt in 1 2 3; do
        click EditDayKWH
        sleep 0.5
        xdotool type --delay 80 "$1"
        xdotool key Return
        for _ in $(seq 10); do
            sleep 1
            text=$(read_window "$3")
            grep -qF "$2" <<<"$text" && return 0
        done
        echo "attempt $attempt: the bill with $2 is not on the screen yet"
    done
    echo "$text"
    fail "no $2 on the screen after $1 kWh by day"
}
new_bill 800 "$KVZ_NEW" windows-800.png
echo "new bill read off the screen:"
grep -v "^\s*$" <<<"$text" | sed "s/^/    /"

# The user makes "." the decimal symbol while the program runs: the bill shown keeps its
# commas, the next one has points.
wine "$KVZ_HELPER" decimal . | tr -d "\r" | sed "s/^/    /"
[ "${PIPESTATUS[0]}" = 0 ] || fail "changing the decimal symbol"
sleep 1
text=$(read_window windows-800-after-change.png)
grep -q "$KVZ_NEW" <<<"$text" || { echo "$text"; fail "the bill shown changed its decimal symbol"; }
new_bill 801 "$KVZ_POINT" windows-801-point.png
echo "after the change, the next bill has points:"
grep -v "^\s*$" <<<"$text" | sed "s/^/    /"

# Look four times: scheme 4, the window in the desktop's inactive caption colour (set in
# the prefix by check.sh), read off the screen in an empty corner of the window.
for _ in 1 2 3 4; do
    click ButtonLook
    sleep 0.8 # apart, so that no two clicks make a double click
done
sleep 1
import -window "$wid" "$KVZ_OUT/windows-scheme4.png"
colour=$(convert "$KVZ_OUT/windows-scheme4.png" -format "%[fx:int(255*p{8,8}.r)] %[fx:int(255*p{8,8}.g)] %[fx:int(255*p{8,8}.b)]" info:)
echo "scheme 4: the window is $colour (the inactive caption colour: $KVZ_INACTIVE_CAPTION)"
[ "$colour" = "$KVZ_INACTIVE_CAPTION" ] || fail "scheme 4 shows $colour, not the inactive caption colour"

# The position window: 640 × 540 outside, a dialog frame without sizing, closed by its OK.
click ButtonThesi
position=$(find_window "Να ξεκαθαρίσουμε κάτι..." 30)
[ -n "$position" ] || fail "no position window"
sleep 1
frame=$(wine "$KVZ_HELPER" frame position | tr -d "\r") || fail "position window's frame: $frame"
echo "position window: outer size and styles $frame"
read -r pw ph _ <<<"$frame"
[ "$pw $ph" = "640 540" ] || fail "position window ${pw}×${ph} outside, not 640×540"
import -window root "$KVZ_OUT/windows-position.png"
# The statement copied from the memo: one CR LF at each of its four line breaks (the empty
# line is two of them), never CR CR LF.
xdotool key --window "$position" ctrl+a ctrl+c
sleep 1
clip=$(wine "$KVZ_HELPER" clipboard | tr -d "\r") || fail "copied statement: $clip"
echo "copied statement: $clip"
grep -q " 4 CR LF, 0 CR or LF alone" <<<"$clip" || fail "the copied statement has other breaks"
xdotool key --window "$position" Tab Return
for _ in $(seq 40); do
    xdotool search --name "^Να ξεκαθαρίσουμε κάτι...\$" >/dev/null 2>&1 || break
    sleep 0.5
done
xdotool search --name "^Να ξεκαθαρίσουμε κάτι...\$" >/dev/null 2>&1 \
    && fail "the position window is still open after Enter on OK"

# "Κλείσε" ends the program with exit code 0.
click ButtonClose
for _ in $(seq 40); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$app" 2>/dev/null && fail "the program is still running after Κλείσε"
wait "$app"
status=$?
app=
[ "$status" = 0 ] || fail "exit code $status"
echo "Κλείσε: exit code 0"
rm -f "$KVZ_OUT/.ocr.png"

# Last, once the window is gone (a console window of its own would take the focus):
# kvz-bill.exe in a console window of its own at the Greek OEM code page (737), as a Greek
# user's cmd.exe has it: the lines read back from the console are Greek.
shown=$(wine "$KVZ_HELPER" console 737 "$(winepath -w "$KVZ_BILL")" --day 800 | tr -d "\r")
# The first line as kvz-bill.exe writes it into a pipe, in UTF-8.
piped=$(wine "$KVZ_BILL" --day 800 | tr -d "\r")
grep -qxF "${piped%%$'\n'*}" <<<"$shown" || { echo "$shown"; fail "kvz-bill in a console"; }
echo "kvz-bill.exe in a console at code page 737:"
head -n 3 <<<"$shown" | sed "s/^/    /"
