#!/usr/bin/env bash
# Runs a window test on a virtual X server with a window manager (icewm or openbox), as a
# user's desktop has one: frames, activation, placement. The test starts once the window
# manager frames windows, however long that takes. Skipped where the tools are missing
# (tests/skip.sh). Arguments: the window manager, then the test program and its arguments.
set -u
wm=$1
shift
# shellcheck source=tests/skip.sh
. "$(dirname "$0")/../skip.sh"
kvz_require "xvfb, xauth" Xvfb xauth
kvz_require x11-utils xprop xmessage
kvz_require "$wm" "$wm"
KVZ_WM_READY=$(cd "$(dirname "$0")" && pwd)/wm_ready.sh
export KVZ_WM_TEST=1 KVZ_WM=$wm KVZ_WM_READY
# shellcheck disable=SC2016 # the inner script expands its own variables
exec bash "$(dirname "$0")/../xvfb.sh" -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
    log=$(mktemp)
    trap "rm -f $log" EXIT
    "$KVZ_WM" >"$log" 2>&1 & wm=$!
    if ! bash "$KVZ_WM_READY" "$KVZ_WM" "$wm"; then
        echo "$KVZ_WM said (display $DISPLAY):"
        cat "$log"
        exit 1
    fi
    QT_QPA_PLATFORM=xcb "$@"; status=$?
    kill "$wm" 2>/dev/null
    exit $status
' _ "$@"
