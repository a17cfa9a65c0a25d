#!/usr/bin/env bash
# The screen reader's test (test_orca.sh) beside another Orca of the same user, as a user's
# own screen reader runs on a desktop of its own, and beside a second copy of itself: both
# copies pass, and the other Orca runs on after them. Where an Orca of the user runs already,
# that one is the other. Skipped where Orca or the AT-SPI bus is not installed
# (tests/skip.sh). Arguments: as test_orca.sh's.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/skip.sh
. "$here/../skip.sh"
kvz_require "xvfb, xauth" Xvfb xauth
kvz_require dbus dbus-run-session
launcher=${KVZ_ATSPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}
kvz_require at-spi2-core "$launcher"
export KVZ_ATSPI_BUS_LAUNCHER=$launcher
kvz_require orca orca
kvz_require procps pgrep

work=$(mktemp -d "${TMPDIR:-/tmp}/kvz-orca-beside.XXXXXX")
user='' other=''
# shellcheck disable=SC2317 # called by the trap
cleanup() {
    # The Orca started here ends with its desktop (it does not end on TERM while it speaks).
    if [ -n "$user" ]; then
        [ -z "$other" ] || kill -KILL "$other" 2>/dev/null
        wait "$user" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

orcas() { pgrep -u "$(id -u)" -x orca; }
other=$(orcas | sed -n 1p)
if [ -z "$other" ]; then
    # The user's Orca, with a home, a display and a bus of its own.
    mkdir -m 700 "$work/run"
    # shellcheck disable=SC2016 # the inner script expands its own variables
    HOME=$work XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
        bash "$here/../xvfb.sh" -s "-screen 0 640x480x24" dbus-run-session -- bash -c '
        "$KVZ_ATSPI_BUS_LAUNCHER" --launch-immediately & bus=$!
        orca & orca=$!
        wait "$orca"
        kill "$bus"
    ' >"$work/user-orca.log" 2>&1 &
    user=$!
    for _ in $(seq 600); do
        other=$(orcas | sed -n 1p)
        [ -n "$other" ] && break
        kill -0 "$user" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$other" ]; then
        echo "FAIL: the other Orca did not start:"
        cat "$work/user-orca.log"
        exit 1
    fi
fi
echo "the other Orca: process $other"

declare -A copies
for copy in first second; do
    bash "$here/test_orca.sh" "$@" >"$work/$copy.log" 2>&1 &
    copies[$copy]=$!
done
status=0
for copy in first second; do
    if wait "${copies[$copy]}"; then
        echo "ok   the $copy copy of the Orca test passed beside the other Orca"
    else
        echo "FAIL the $copy copy of the Orca test:"
        sed 's/^/    /' "$work/$copy.log"
        status=1
    fi
done
if [ "$(ps -o comm= -p "$other")" = orca ]; then
    echo "ok   the other Orca (process $other) runs on"
else
    echo "FAIL the other Orca (process $other) has gone"
    status=1
fi
exit $status
