#!/usr/bin/env bash
# The window as a screen reader reads it over AT-SPI, on a virtual X server and a private
# session bus. Skipped (exit 0, with a note) where the AT-SPI tools are not installed.
set -u
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in xvfb-run dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "note: $tool missing, AT-SPI check skipped"; exit 0; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "note: pyatspi missing, AT-SPI check skipped"; exit 0; }

export KVZ_PROGRAM="$program" KVZ_CHECK="$here/atspi_check.py"
timeout 120 xvfb-run -a dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
    sleep 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$KVZ_PROGRAM" & app=$!
    /usr/bin/python3 "$KVZ_CHECK"; status=$?
    kill "$app" "$bus" 2>/dev/null
    exit $status
' 2>&1 | grep -v -E "dbus-daemon|SpiRegistry|XDG_RUNTIME"
exit "${PIPESTATUS[0]}"
