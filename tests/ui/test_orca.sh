#!/usr/bin/env bash
# The window as Orca, Debian's screen reader, speaks it (tests/ui/orca_check.py), on a
# virtual X server and a session bus of its own. Skipped (exit 0, with a note) where Orca or
# the AT-SPI bus is not installed.
# Arguments: the program, and the command-line tool that gives the bills to expect.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xauth dbus-run-session /usr/libexec/at-spi-bus-launcher orca openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "note: $tool missing, Orca check skipped"; exit 0; }
done
timeout "${KVZ_ORCA_TIMEOUT:-600}" bash "$here/../xvfb.sh" -s "-screen 0 800x700x24 -dpi 96" \
    dbus-run-session -- /usr/bin/python3 "$here/orca_check.py" "$@"
