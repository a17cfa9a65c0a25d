#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, and ends the server with it.
# Xvfb picks a free display number itself and tells which (-displayfd), so two runs that
# start at the same moment never take the same display, as `xvfb-run -a` can let them (both
# see :99 free, one server loses it, and the other run's window manager or program goes to
# a display that is not its own). A cookie of the run's own keeps other clients out.
# Usage: tests/xvfb.sh [-s "XVFB ARGUMENTS"] COMMAND...
#   -s   arguments for Xvfb, as xvfb-run takes them (default "-screen 0 1280x1024x24 -dpi 96")
# DISPLAY and XAUTHORITY are set for the command; its exit status is this script's.
set -euo pipefail
server_args="-screen 0 1280x1024x24 -dpi 96"
if [ "${1:-}" = -s ]; then
    server_args=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: tests/xvfb.sh [-s \"XVFB ARGUMENTS\"] COMMAND..." >&2; exit 2; }
for tool in Xvfb xauth mcookie xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "$tool missing (Debian: xvfb, xauth, x11-utils)" >&2; exit 2; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/kvz-xvfb.XXXXXX")
server=
stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        server=
    fi
}
# shellcheck disable=SC2317 # called by the trap
cleanup() {
    stop_server
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The server reads every cookie of its file, whatever display it names; the clients look
# theirs up by display number, so they get their entry once the number is known.
cookie=$(mcookie)
touch "$dir/server"
xauth -q -f "$dir/server" add :0 . "$cookie"

# Xvfb picks a free display number itself and writes it once it listens (-displayfd). It
# must not reset when its last client leaves, as an X server does by default: while it
# resets it drops every connection that comes, and a window manager or program started just
# after a short-lived client (xdpyinfo, xprop) was seen to find no display (measured here: 4%
# of connections reset without -noreset, none of 140,000 with it). The server is asked once
# with the cookie before the command starts, and started again if it has gone.
start_server() {
    : >"$dir/display"
    # shellcheck disable=SC2086 # the server's arguments are words
    Xvfb -displayfd 3 -auth "$dir/server" -nolisten tcp -noreset $server_args 3>"$dir/display" \
        >"$dir/log" 2>&1 &
    server=$!
    for _ in $(seq 600); do
        if grep -q '^[0-9]\+$' "$dir/display" 2>/dev/null; then break; fi
        kill -0 "$server" 2>/dev/null || return 1
        sleep 0.1
    done
    number=$(head -n 1 "$dir/display")
    [ -n "$number" ] || return 1
    export DISPLAY=:$number XAUTHORITY=$dir/client
    rm -f "$XAUTHORITY"
    touch "$XAUTHORITY"
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
    for _ in $(seq 100); do
        kill -0 "$server" 2>/dev/null || return 1
        if xdpyinfo >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}
started=
for _ in 1 2 3 4 5; do
    if start_server; then
        started=1
        break
    fi
    stop_server
done
if [ -z "$started" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi

status=0
"$@" || status=$?
exit "$status"
