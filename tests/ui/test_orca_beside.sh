#!/usr/bin/env bash
# The screen reader's test (test_orca.sh) beside another Orca of the same user, as a user's
# own screen reader runs on a desktop of its own, and beside a second copy of itself: both
# copies pass, and the other Orca runs on after them. Skipped where Orca or the AT-SPI bus is
# not installed (tests/skip.sh). Arguments: as test_orca.sh's.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/skip.sh
. "$here/../skip.sh"
kvz_require_accessibility_bus
kvz_require orca orca
kvz_require procps ps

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

# The other Orca, as a user's own runs: named "orca", on a home, a display and a bus of its
# own. It is started whatever Orca runs already (a user's own, or that of another copy of this
# test, which may end before this one): told to find no other at its start, as it would where
# it ran alone.
mkdir -m 700 "$work/run"
# shellcheck disable=SC2016 # the inner scripts expand their own variables
HOME=$work XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    KVZ_PID_FILE=$work/orca.pid bash "$here/../xvfb.sh" -s "-screen 0 640x480x24" \
    dbus-run-session -- bash -c '
    "$KVZ_ATSPI_BUS_LAUNCHER" --launch-immediately & bus=$!
    /usr/bin/python3 -c "
import runpy, subprocess, sys
real_popen = subprocess.Popen
def alone(args, *rest, **kwargs):
    if isinstance(args, str) and args.startswith(\"pgrep \") and args.endswith(\" -x orca\"):
        args = \"true\"
    return real_popen(args, *rest, **kwargs)
subprocess.Popen = alone
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name=\"__main__\")
" "$(command -v orca)" & orca=$!
    echo "$orca" >"$KVZ_PID_FILE"
    wait "$orca"
    kill "$bus"
' >"$work/user-orca.log" 2>&1 &
user=$!
named_orca() { [ -n "$other" ] && [ "$(ps -o comm= -p "$other")" = orca ]; }
for _ in $(seq 600); do
    other=$(cat "$work/orca.pid" 2>/dev/null || true)
    named_orca && break
    kill -0 "$user" 2>/dev/null || break
    sleep 0.1
done
if ! named_orca; then
    echo "FAIL: the other Orca did not start:"
    cat "$work/user-orca.log"
    exit 1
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
if named_orca; then
    echo "ok   the other Orca (process $other) runs on"
else
    echo "FAIL the other Orca (process $other) has gone"
    status=1
fi
exit $status
