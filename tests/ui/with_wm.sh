#!/usr/bin/env bash
# Runs a window test on a virtual X server with a small window manager (icewm), as a user's
# desktop has one: frames, activation, placement. Skipped (exit 0, with a note) where either
# is missing. Arguments: the test program and its arguments.
set -u
for tool in xvfb-run icewm; do
    command -v "$tool" >/dev/null || { echo "note: $tool missing, window-manager test skipped"; exit 0; }
done
export KVZ_WM_TEST=1
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
    icewm >/dev/null 2>&1 & wm=$!
    sleep 1
    QT_QPA_PLATFORM=xcb "$@"; status=$?
    kill "$wm" 2>/dev/null
    exit $status
' _ "$@"
