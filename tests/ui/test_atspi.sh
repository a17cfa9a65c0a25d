#!/usr/bin/env bash
# The window as a screen reader reads it over AT-SPI, on a virtual X server and a private
# session bus. Skipped where the AT-SPI tools are not installed (tests/skip.sh).
# Arguments: the command that starts the program (an emulator and its options may come
# first). With KVZ_SCREENSHOT set, a screenshot of the screen is saved there once the bill
# has been read; with KVZ_TYPE_DAY, that day consumption is typed and the new bill read too.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/skip.sh
. "$here/../skip.sh"
kvz_require_accessibility_bus
kvz_require xdotool xdotool
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || kvz_skip "pyatspi is missing (Debian: python3-pyatspi)"

export KVZ_CHECK="$here/atspi_check.py"
# shellcheck disable=SC2016 # the inner script expands its own variables
timeout "${KVZ_ATSPI_TIMEOUT:-120}" bash "$here/../xvfb.sh" -s "-screen 0 640x600x24 -dpi 96" dbus-run-session -- bash -c '
    "$KVZ_ATSPI_BUS_LAUNCHER" --launch-immediately & bus=$!
    sleep 1
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" & app=$!
    /usr/bin/python3 "$KVZ_CHECK"; status=$?
    kill "$app" "$bus" 2>/dev/null
    exit $status
' _ "$@" 2>&1 | grep -v -E "dbus-daemon|SpiRegistry|XDG_RUNTIME"
exit "${PIPESTATUS[0]}"
