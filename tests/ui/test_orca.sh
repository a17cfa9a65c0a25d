#!/usr/bin/env bash
# The window as Orca, Debian's screen reader, speaks it (tests/ui/orca_check.py), on a
# virtual X server and a session bus of its own. Skipped where Orca or the AT-SPI bus is not
# installed (tests/skip.sh).
# Arguments: the program, and the command-line tool that gives the bills to expect.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/skip.sh
. "$here/../skip.sh"
kvz_require_accessibility_bus
kvz_require orca orca
kvz_require openbox openbox
kvz_require xdotool xdotool
timeout "${KVZ_ORCA_TIMEOUT:-600}" bash "$here/../xvfb.sh" -s "-screen 0 800x700x24 -dpi 96" \
    dbus-run-session -- /usr/bin/python3 "$here/orca_check.py" "$@"
