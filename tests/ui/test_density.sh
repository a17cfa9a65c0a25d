#!/usr/bin/env bash
# The program on an X desktop set for a denser screen (Xft.dpi, as Xfce and MATE write it):
# the window is as many times larger as the density is over 96, and at 96 keeps its own size;
# with the resource written as xrdb writes it (a tab, which Qt reads itself) and with a space
# (which only the program reads).
# Arguments: the program, then a folder for screenshots (optional).
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
shots=${2:-}
# shellcheck source=tests/skip.sh
. "$(dirname "$0")/../skip.sh"
kvz_require "xvfb, xauth" Xvfb xauth
kvz_require x11-utils xprop xwininfo
kvz_require xdotool xdotool
status=0
for spelling in tab space; do
for dpi in 96 120 144 192; do
    want_w=$(( (495 * dpi + 48) / 96 ))
    want_h=$(( (546 * dpi + 48) / 96 ))
    # shellcheck disable=SC2016 # the inner script expands its own variables
    got=$(KVZ_FIND_WINDOW=$here/find_window.sh KVZ_DPI=$dpi KVZ_SEP=$spelling KVZ_SHOT=${shots:+$shots/density-$dpi-$spelling.png} bash "$(dirname "$0")/../xvfb.sh" \
        -s "-screen 0 2560x1600x24 -dpi $dpi" bash -c '
        if [ "$KVZ_SEP" = tab ]; then sep=$(printf "\t"); else sep=" "; fi
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:$sep$KVZ_DPI"
        env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS QT_QPA_PLATFORM=xcb "$1" & app=$!
        id=$(bash "$KVZ_FIND_WINDOW" 60 --onlyvisible --name "KVZ" | sed -n 1p)
        # Its size once it has drawn itself: the same twice in a row.
        last=
        for _ in $(seq 300); do
            now=$(xwininfo -id "$id" | sed -n "s/^ *Width: //p; s/^ *Height: //p" | tr "\n" x)
            [ -n "$now" ] && [ "$now" = "$last" ] && break
            last=$now
            sleep 0.1
        done
        if [ -n "$KVZ_SHOT" ] && command -v import >/dev/null; then
            import -window "$id" "$KVZ_SHOT" 2>/dev/null || true
        fi
        echo "$now"
        kill "$app"
        wait "$app" 2>/dev/null || true
    ' _ "$program" | tail -n 1)
    w=${got%%x*}
    rest=${got#*x}
    h=${rest%%x*}
    if [ -n "$w" ] && [ $((w - want_w)) -ge -1 ] && [ $((w - want_w)) -le 1 ] \
        && [ $((h - want_h)) -ge -1 ] && [ $((h - want_h)) -le 1 ]; then
        echo "ok   $dpi dpi ($spelling): ${w}×${h}"
    else
        echo "FAIL $dpi dpi ($spelling): ${got:-no window} (want ${want_w}×${want_h})"
        status=1
    fi
done
done
exit $status
