#!/usr/bin/env bash
# Waits until the window manager on $DISPLAY frames windows. A window manager announces
# itself with _NET_SUPPORTING_WM_CHECK on the root window, but may still be starting up then,
# and a window mapped in that moment can stay unframed. So a small window is shown (again, if
# need be) until the window manager frames it (_NET_FRAME_EXTENTS).
# Usage: wm_ready.sh NAME [PID]   (NAME for the messages; PID: fail at once if it has ended)
# Needs xprop and xmessage (Debian: x11-utils). Fails after two minutes without a frame.
set -u
name=$1
pid=${2:-}
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null; do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
        echo "$name did not start"
        exit 1
    fi
    sleep 0.1
done
for _ in $(seq 24); do
    xmessage -name kvz-wm-probe -geometry +10+10 probe 2>/dev/null &
    probe=$!
    framed=
    for _ in $(seq 50); do
        if xprop -name kvz-wm-probe _NET_FRAME_EXTENTS 2>/dev/null | grep "=" >/dev/null; then
            framed=1
            break
        fi
        sleep 0.1
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    [ -n "$framed" ] && exit 0
done
echo "$name framed no window in two minutes"
exit 1
