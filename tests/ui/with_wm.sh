#!/usr/bin/env bash
# Runs a window test on a virtual X server with a window manager (icewm or openbox), as a
# user's desktop has one: frames, activation, placement. The test starts once the window
# manager frames windows, however long that takes. Skipped (exit 0, with a note) where the
# tools are missing. Arguments: the window manager, then the test program and its arguments.
set -u
wm=$1
shift
for tool in xvfb-run xprop xmessage "$wm"; do
    command -v "$tool" >/dev/null || { echo "note: $tool missing, window-manager test skipped"; exit 0; }
done
export KVZ_WM_TEST=1 KVZ_WM=$wm
# shellcheck disable=SC2016 # the inner script expands its own variables
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
    "$KVZ_WM" >/dev/null 2>&1 & wm=$!
    # A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root window,
    # but may still be starting up then, and a window mapped in that moment can stay
    # unframed. So a small window is shown (again, if need be) until the window manager
    # frames it (_NET_FRAME_EXTENTS); then the test starts.
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        kill -0 "$wm" 2>/dev/null || { echo "$KVZ_WM did not start"; exit 1; }
        sleep 0.1
    done
    framed=
    for _ in $(seq 24); do
        xmessage -name kvz-wm-probe -geometry +10+10 probe & probe=$!
        for _ in $(seq 50); do
            if xprop -name kvz-wm-probe _NET_FRAME_EXTENTS 2>/dev/null | grep -q "="; then
                framed=1
                break
            fi
            sleep 0.1
        done
        kill "$probe" 2>/dev/null
        wait "$probe" 2>/dev/null
        [ -n "$framed" ] && break
    done
    [ -n "$framed" ] || { echo "$KVZ_WM framed no window in two minutes"; exit 1; }
    QT_QPA_PLATFORM=xcb "$@"; status=$?
    kill "$wm" 2>/dev/null
    exit $status
' _ "$@"
