# shellcheck shell=bash
# Sourced by the tests' scripts. A test whose tools are missing did not run: it says which
# tool, with its Debian package, and exits 77, which ctest shows as "Not Run (Skipped)"
# (SKIP_RETURN_CODE). Where KVZ_STRICT_DEPENDENCIES is on (the CMake option, which hands it
# to every test, or the environment of the run), the test fails instead, since a run that
# must be whole cannot pass by running less.

kvz_strict() {
    case "${KVZ_STRICT_DEPENDENCIES:-}" in
    1 | [Oo][Nn] | [Yy] | [Yy][Ee][Ss] | [Tt][Rr][Uu][Ee]) return 0 ;;
    *) return 1 ;;
    esac
}

# kvz_skip WHAT: the test stops, skipped (or failed, where strict).
kvz_skip() {
    if kvz_strict; then
        echo "FAIL: $1, and KVZ_STRICT_DEPENDENCIES is on"
        exit 1
    fi
    echo "skipped: $1"
    exit 77
}

# kvz_require_accessibility_bus: what a test of the window over AT-SPI needs: a virtual X
# server, a session bus, and the AT-SPI bus's launcher, which lies outside PATH where the
# distribution keeps it (KVZ_ATSPI_BUS_LAUNCHER, exported for the test).
kvz_require_accessibility_bus() {
    kvz_require "xvfb, xauth" Xvfb xauth
    kvz_require dbus dbus-run-session
    KVZ_ATSPI_BUS_LAUNCHER=${KVZ_ATSPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}
    kvz_require at-spi2-core "$KVZ_ATSPI_BUS_LAUNCHER"
    export KVZ_ATSPI_BUS_LAUNCHER
}

# kvz_require PACKAGE TOOL...: each tool a command on PATH (or a path) from that package.
kvz_require() {
    local package=$1 tool
    shift
    for tool; do
        command -v "$tool" >/dev/null || kvz_skip "$tool is missing (Debian: $package)"
    done
}
