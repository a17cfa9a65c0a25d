#!/usr/bin/env bash
# Prints the ids of the windows on $DISPLAY that `xdotool search ARGS...` finds, asked again
# until one is there. xdotool's own wait (--sync) was seen to give up at once while a window
# was being mapped (by a window manager taking it, or again after a resize).
# Usage: find_window.sh SECONDS ARGS...   Fails, printing nothing, after SECONDS without one.
set -u
seconds=$1
shift
for _ in $(seq $((seconds * 10))); do
    found=$(xdotool search "$@" 2>/dev/null)
    if [ -n "$found" ]; then
        echo "$found"
        exit 0
    fi
    sleep 0.1
done
exit 1
